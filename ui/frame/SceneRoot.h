#pragma once

namespace nv {

class GameObject;

// The composition root of a scene holding `Main`: gathers the scene's shared objects (the account
// client, the band connection controller, the uploader, the weight store) into its services and
// hands them, with Main as the screen host, to every page and controller that takes them. A scene
// builder calls it after building the objects and before they wake; a missing Main or a service a
// page needs fails the load, naming the layout file and element.
void ConnectScene(GameObject& sceneRoot);

// Loads the frame's shared dialogs and the toast under `canvas`, for scenes built in code; the
// main scene's layout includes the same files.
void LoadFrameDialogs(GameObject& canvas);

} // namespace nv
