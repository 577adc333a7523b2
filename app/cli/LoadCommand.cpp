// norvane-cli load: one full load from the simulated band into the band store of a data folder.

#include "app/cli/CliCommand.h"
#include "band/NorvaneEditor.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli load [--data-dir DIR] [--log]

Creates the simulated band, connects to it (scanning again while a scan finds no band), opens
the band database of the data folder (created from its template on first use) and runs one full
load of today and the four days before, one step per frame. Prints one line per loaded date:

  DATE  RECORDS five-minute records  STEPS steps  SLEEP sleep records

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

A band database that cannot be created, opened or written, or that is damaged, is named on
standard error with the cause; a damaged one is kept beside it as "nv_daily.db.corrupt-…" and the
load fills a fresh one.

exit status: 0 full load, 1 the load failed or ended early or the database had a fault,
2 bad arguments)";

constexpr float FRAME_DT = 1.0f / 60;
constexpr int MAX_SCANS = 100;
// At 60 frames a second this is about 1,667 seconds of simulated time, a limit that keeps a load
// which never ends from running on for good.
constexpr int MAX_FRAMES = 100000;

// One frame of the host: time moves on, the driver steps, then the store.
void Frame(nv::Norvane& band, nv::NorvaneDB* db)
{
    // The clock moves first so that the driver and the store see the same new time within a frame.
    // The store comes last and can pick up what the driver did in this frame.
    nv::Clock::Advance(FRAME_DT);
    band.Update(FRAME_DT);
    if (db)
        db->Update();
}

// Drives the band with frames until it is ready for commands and returns the device's text form.
// Failure is a runtime_error, which main catches and turns into a message and exit status 1.
std::string Connect(nv::Norvane& band)
{
    band.Init();
    // Rescans while the device list is empty. Frames have to run inside the wait, because the
    // driver moves on through Update and would otherwise stay in SCANNING.
    for (int scan = 0; scan < MAX_SCANS && band.GetDevices().empty(); ++scan) {
        band.ScanDevices();
        while (band.GetState() == nv::Norvane::STATE::SCANNING)
            Frame(band, nullptr);
    }
    const auto devices = band.GetDevices();
    if (devices.empty())
        throw std::runtime_error("no band found");
    band.Connect(devices.front().address);
    // Allows ten frames, about 0.17 seconds of simulated time, for the connection to come up.
    for (int frame = 0; frame < 10 && band.GetState() != nv::Norvane::STATE::WAITING_COMMAND; ++frame)
        Frame(band, nullptr);
    // The loop above ends on success or on the frame limit, so the state has to be looked at again
    // to tell them apart.
    if (band.GetState() != nv::Norvane::STATE::WAITING_COMMAND)
        throw std::runtime_error("could not connect to " + devices.front().address);
    return devices.front().ToString();
}

struct LoadOptions {
    std::string dataDir; // empty: the application's
    bool log = false;
};

// Throws std::invalid_argument for a missing value or a surplus argument.
LoadOptions ParseLoad(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    LoadOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    // Comes after both options are taken; the message names the first argument that nobody
    // claimed.
    if (!args.empty())
        throw std::invalid_argument("unexpected argument '" + args.front() + "'");
    return o;
}

int RunLoad(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseLoad>(args, "load", USAGE);
    if (!parsed)
        return 2;
    const LoadOptions& o = *parsed;
    nv::cli::UseDataDirAndLog(o.dataDir, o.log);
    if (nv::cli::RefuseDataFolder("load"))
        return 1;
    // The host's clock: fixed at the start and advanced frame by frame.
    nv::Clock::SetUnix(nv::Clock::UnixNow());

    // The same simulated band as the application: NORVANE_SIMULATED_BAND_PROFILE and _SEED apply.
    std::shared_ptr<nv::Norvane> band = nv::Norvane::Create();
    nv::NorvaneDB db;
    bool faulted = false;
    const auto reportFault = [&db, &faulted] {
        if (auto fault = db.TakeFault()) {
            std::fprintf(stderr, "norvane-cli load: %s\n", fault->Describe().c_str());
            faulted = true;
        }
    };
    // The store first: the band is not read for a file that would take nothing.
    db.Init(band);
    reportFault();
    const auto& standing = db.GetStandingFault();
    if (standing && (standing->kind == nv::StoreFault::KIND::UNAVAILABLE || !db.GetDatabase()->CanExQuery()))
        return 1;
    const std::string device = Connect(*band);
    std::printf("load: connected to %s; loading into %s\n", device.c_str(),
        (nv::AppPaths::DataDir() / nv::NorvaneDB::DB_NAME).string().c_str());

    db.LoadFromBand();
    reportFault();
    std::vector<nv::DateTime> dates;
    int frames = 0;
    for (; frames < MAX_FRAMES && !db.IsLoadEnd(); ++frames) {
        Frame(*band, &db);
        for (auto date : db.GetUpdateDateTimes())
            dates.push_back(date);
        reportFault();
    }
    for (auto date : db.GetUpdateDateTimes())
        dates.push_back(date);

    for (auto date : dates) {
        const auto records = db.GetOriginData(date.Year(), date.Month(), date.Day());
        const int steps = nv::NorvaneDB::GetTotalStep(nv::NorvaneDB::GenHalfHourSportData(records));
        const auto sleep = db.GetSleepData(date.Year(), date.Month(), date.Day());
        std::printf("%s\n",
            nv::Format("{0:yyyy-MM-dd}  {1,3} five-minute records  {2,6} steps  {3} sleep records", date,
                records.size(), steps, sleep.size())
                .c_str());
    }
    reportFault();
    if (db.IsLoadFailed()) {
        std::fprintf(stderr, "norvane-cli load: the load failed after %zu days; nothing more was stored\n",
            dates.size());
        return 1;
    }
    if (!db.IsLoadEnd()) {
        std::fprintf(stderr, "norvane-cli load: the load did not end within %d frames\n", MAX_FRAMES);
        return 1;
    }
    if (!db.IsLoadFull()) {
        std::fprintf(stderr, "norvane-cli load: the load ended early after %zu days\n", dates.size());
        return 1;
    }
    std::printf("load: %zu days in %d frames\n", dates.size(), frames);
    return faulted ? 1 : 0;
}

const nv::cli::Registrar REGISTRAR({ "load", "load five days from the simulated band into the band store", USAGE,
    nv::cli::Check<ParseLoad>, RunLoad });

} // namespace
