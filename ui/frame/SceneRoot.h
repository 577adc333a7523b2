#pragma once

namespace nv {

class GameObject;

// The composition root of a scene holding `Main`: gathers the scene's shared objects (the account
// client, the band connection controller, the uploader, the weight store) into its services and
// hands them, with Main as the screen host, to every page and controller that takes them. A scene
// builder calls it after building the objects and before they wake; a missing Main or a service a
// page needs fails the load, naming the layout file and element. Main's siblings that hold a
// ScreenCtrl are the scene's pages (Main's PageRegistry); `allPages` says the scene holds every
// page of the application (the main scene), so that a page opening one it lacks fails the load.
void ConnectScene(GameObject& sceneRoot, bool allPages = false);

// For scenes built in code: the canvas that fills the screen, with its size keeper and the
// string manager, and then, once the scene's own services are added beneath it, Main with its
// screen stack. The main scene's layout has the same objects.
GameObject& AddFrameCanvas(GameObject& sceneRoot);
void AddFrameMain(GameObject& canvas);

// Loads the frame's shared dialogs and the toast under `canvas`, for scenes built in code; the
// main scene's layout includes the same files.
void LoadFrameDialogs(GameObject& canvas);

} // namespace nv
