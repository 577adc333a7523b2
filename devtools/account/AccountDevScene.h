#pragma once

namespace nv {

class SceneManager;

// The sign-in and registration pages on a screen stack with the message dialog and the account
// server client, for looking at them and for driving them from scripts: `norvane --scene account`
// (with --server and --ca-file for a local reference server). The root page has one button per
// way the pages are opened.
inline constexpr const char* ACCOUNT_DEV_SCENE = "account";

// Registers the "account" scene and the component types it uses.
void RegisterAccountDevScene(SceneManager& scenes);

} // namespace nv
