#pragma once

#include "band/Norvane.h"
#include "engine/core/Component.h"

#include <memory>

namespace nv {

// Hosts the band driver in the scene. The first generator creates the driver, keeps it and
// survives scene loads; a generator made while one lives does nothing. The host steps the driver
// once per frame with the frame's elapsed time, and releases it when it is destroyed and again
// at quit (the driver tolerates the second release).
class NorvaneGenerator : public ComponentT<NorvaneGenerator> {
public:
    NorvaneGenerator() = default;
    // A copy is a new generator: it hosts nothing until it decides so in its own Awake.
    NorvaneGenerator(const NorvaneGenerator& other);
    ~NorvaneGenerator() override;

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // True for the generator that created and steps the driver.
    bool IsHost() const { return mIsHost; }
    // The hosted driver; a generator of a later scene that does not host hands the living
    // host's, so that its scene's controller reaches the one driver. None before the host wakes.
    std::shared_ptr<Norvane> GetDriver() const;

    // The living host, or nullptr.
    static NorvaneGenerator* GetHost();
    // Releases the hosted driver once more; the application calls it when it quits.
    static void OnApplicationQuit();

private:
    std::shared_ptr<Norvane> mNV;
    bool mIsHost = false;
};

} // namespace nv
