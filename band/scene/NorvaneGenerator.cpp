/*
 * Lets one generator at a time own the driver, tracked by a file-wide pointer. Awake claims the
 * pointer and creates the driver, Update steps it, and OnDestroy releases it and frees the place
 * for a later generator.
 */
#include "band/scene/NorvaneGenerator.h"

#include "band/NVLog.h"
#include "engine/core/GameObject.h"

namespace nv {
namespace {

NorvaneGenerator* sHost = nullptr;
// The driver outlives its host's object so that the release at quit still reaches it.
std::shared_ptr<Norvane>& HostedDriver()
{
    static std::shared_ptr<Norvane> driver;
    return driver;
}

} // namespace

NorvaneGenerator::NorvaneGenerator(const NorvaneGenerator& other)
    : ComponentT<NorvaneGenerator>(other)
{
}

NorvaneGenerator::~NorvaneGenerator()
{
    // Covers a host deleted without OnDestroy, which would leave sHost dangling.
    if (sHost == this)
        sHost = nullptr;
}

void NorvaneGenerator::Awake()
{
    if (sHost)
        return;
    sHost = this;
    mIsHost = true;
    mNV = Norvane::Create();
    // Replaces any earlier host's driver, so the quit call reaches only the newest one.
    HostedDriver() = mNV;
    Owner().DontDestroyOnLoad();
}

void NorvaneGenerator::Update(float dt)
{
    if (mIsHost && mNV)
        mNV->Update(dt);
}

void NorvaneGenerator::OnDestroy()
{
    if (!mIsHost)
        return;
    if (mNV)
        mNV->OnDestroy();
    // Stops further stepping and makes a repeated OnDestroy return early.
    mIsHost = false;
    if (sHost == this)
        sHost = nullptr;
}

std::shared_ptr<Norvane> NorvaneGenerator::GetDriver() const
{
    if (mIsHost)
        return mNV;
    return sHost ? sHost->mNV : nullptr;
}

NorvaneGenerator* NorvaneGenerator::GetHost() { return sHost; }

void NorvaneGenerator::OnApplicationQuit()
{
    auto& driver = HostedDriver();
    if (!driver)
        return;
    driver->OnDestroy();
    driver.reset();
}

} // namespace nv
