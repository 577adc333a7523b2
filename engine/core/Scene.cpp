#include "engine/core/Scene.h"

#include "engine/core/Canvas.h"

namespace nv {

Scene::Scene(std::string name, SceneManager* manager)
    : mName(std::move(name))
    , mManager(manager)
    , mRoot(std::make_unique<GameObject>(mName.empty() ? std::string("Scene") : mName))
{
    mRoot->mScene = this;
    // The root is the canvas: pivot at its centre, placed so that its corners are (0,0) and
    // (WIDTH,HEIGHT) in world space.
    RectTransform& rect = mRoot->GetRectTransform();
    rect.SetAnchors({ 0, 0 }, { 0, 0 });
    rect.SetPivot({ 0.5f, 0.5f });
    rect.SetSizeDelta({ Canvas::WIDTH, Canvas::HEIGHT });
    rect.SetAnchoredPosition({ Canvas::WIDTH / 2, Canvas::HEIGHT / 2 });
}

Scene::~Scene() = default;

void Scene::FinishLoading()
{
    mLoaded = true;
    mRoot->AwakenAndNotify();
}

void Scene::DestroyAll()
{
    // Mark first, so that an OnDestroy that destroys another object of this scene does not queue a
    // pointer that is about to be freed.
    mRoot->MarkDestroyPending();
    mRoot->DestroyNow();
    mRoot->mChildren.clear();
    mRoot->mComponents.clear();
    mRoot->mDestroyPending = false;
}

} // namespace nv
