/*
 * Holds the process's single band driver and decides which variant it is. Create asks the factory
 * set by SetFactory, or else builds the platform's own, and stores the result where GetInstance
 * finds it until ReleaseInstance or another Create. On the desktop, environment variables choose
 * the simulated band's profile and seed. The rest turns states and error flags into text, and
 * state names back into values.
 */
#include "band/Norvane.h"

#include "band/EnumNames.h"
#include "platform/DebugLog.h"

#include <cstdlib>

#include "band/NorvaneEditor.h"
#include "platform/AppPaths.h"
#include "band/android/NorvaneAndroid.h"
#include "band/ios/NorvaneiOS.h"

namespace nv {
namespace {

using band::detail::EnumName;

// Both ToString and TryParse read this table, so a new state needs a row here to be known by name
// in either direction.
constexpr EnumName<Norvane::STATE> NAMES_STATE[] = {
    { Norvane::STATE::PRE_INIT, "PRE_INIT" },
    { Norvane::STATE::INIT, "INIT" },
    { Norvane::STATE::WAITING_BLUETOOTH_ENABLED, "WAITING_BLUETOOTH_ENABLED" },
    { Norvane::STATE::SCANNING, "SCANNING" },
    { Norvane::STATE::PRE_CONNECT, "PRE_CONNECT" },
    { Norvane::STATE::CONNECTING, "CONNECTING" },
    { Norvane::STATE::CONFIRMING_PASSWORD, "CONFIRMING_PASSWORD" },
    { Norvane::STATE::WAITING_COMMAND, "WAITING_COMMAND" },
    { Norvane::STATE::PROCESSING_COMMAND, "PROCESSING_COMMAND" },
};

constexpr EnumName<Norvane::ERROR> NAMES_ERROR[] = {
    { Norvane::ERROR::NONE, "NONE" },
    { Norvane::ERROR::BLUETOOTH_DISABLED, "BLUETOOTH_DISABLED" },
    { Norvane::ERROR::DISCONNECTED, "DISCONNECTED" },
    { Norvane::ERROR::PASSWORD_FAIL, "PASSWORD_FAIL" },
    { Norvane::ERROR::DEVICE_NOT_FOUND, "DEVICE_NOT_FOUND" },
    { Norvane::ERROR::WRITE_DATA_FAIL, "WRITE_DATA_FAIL" },
    { Norvane::ERROR::READ_DATA_FAIL, "READ_DATA_FAIL" },
};

// Returned by reference so that Create can assign it and ReleaseInstance can clear it; being a
// local static, it is ready at the first call, even during static initialisation.
std::shared_ptr<Norvane>& Instance()
{
    static std::shared_ptr<Norvane> instance;
    return instance;
}

Norvane::Factory& CustomFactory()
{
    static Norvane::Factory factory;
    return factory;
}

std::shared_ptr<Norvane> CreatePlatformVariant()
{
// The build defines the phone platforms' macros (band/CMakeLists.txt).
#if defined(NV_BAND_ANDROID)
    return std::make_shared<NorvaneAndroid>(PluginHost::GetCurrent());
#elif defined(NV_BAND_IOS)
    return std::make_shared<NorvaneiOS>();
#else
    // The desktop runs the simulated band. Demos and scripted walks fix its scans and records
    // with a seed.
    const char* profileText = std::getenv("NORVANE_SIMULATED_BAND_PROFILE");
    auto profile = NorvaneEditor::ParseProfile(profileText ? profileText : "");
    if (!profile) {
        DebugLog::Warning(std::string("NORVANE_SIMULATED_BAND_PROFILE: unknown profile \"") + profileText
            + "\" (uniform, realistic); using realistic");
        profile = NorvaneEditor::PROFILE::REALISTIC;
    }
    std::shared_ptr<NorvaneEditor> band;
    // A seed that is set but empty counts as unset; text that doesn't start with a number is read
    // as seed 0.
    if (const char* seed = std::getenv("NORVANE_SIMULATED_BAND_SEED"); seed && *seed)
        band = std::make_shared<NorvaneEditor>(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)), *profile);
    else
        band = std::make_shared<NorvaneEditor>(*profile);
    // The band remembers what was written to it across restarts, as a real one does.
    band->SetFlashFile(AppPaths::DataDir() / SimulatedBandFlash::FILE_NAME);
    return band;
#endif
}

} // namespace

Norvane::~Norvane() = default;

std::shared_ptr<Norvane> Norvane::Create()
{
    // The new driver is built before the old pointer is replaced, so a factory that throws leaves
    // the previous instance in place.
    Instance() = CustomFactory() ? CustomFactory()() : CreatePlatformVariant();
    return Instance();
}

std::shared_ptr<Norvane> Norvane::GetInstance() { return Instance(); }

// Takes effect at the next Create; an instance that already exists stays.
void Norvane::SetFactory(Factory factory) { CustomFactory() = std::move(factory); }

void Norvane::ReleaseInstance() { Instance().reset(); }

bool Norvane::IsConnectedState(STATE state)
{
    return state == STATE::WAITING_COMMAND || state == STATE::PROCESSING_COMMAND;
}

std::string ToString(Norvane::STATE state) { return band::detail::NameOf(NAMES_STATE, state); }

std::string ToString(Norvane::ERROR error)
{
    // NONE has no bit for the loop to find, so without this case the text would come out empty.
    if (error == Norvane::ERROR::NONE)
        return "NONE";
    std::string text;
    auto rest = error;
    for (Norvane::ERROR flag : Norvane::ERROR_FLAGS) {
        if (!HasFlag(error, flag))
            continue;
        if (!text.empty())
            text += ", ";
        text += band::detail::NameOf(NAMES_ERROR, flag);
        // What remains after the loop is the bits without a name: 34 loses 2, then 32, and gives
        // "DISCONNECTED, READ_DATA_FAIL", while 66 keeps 64 and comes out as "66".
        rest &= ~flag;
    }
    if (rest != Norvane::ERROR::NONE) {
        // Unknown bits: the number alone says more than a partial list of names.
        return std::to_string(static_cast<int32_t>(error));
    }
    return text;
}

bool TryParse(std::string_view name, Norvane::STATE& out) { return band::detail::ParseName(NAMES_STATE, name, out); }

} // namespace nv
