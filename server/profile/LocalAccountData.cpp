#include "server/profile/LocalAccountData.h"

#include "band/NVLog.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "platform/AppPaths.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/AccountCredential.h"
#include "storage/savedata/SaveData.h"
#include "stress/analysis/BeatFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace nv {

LocalAccountData::Counts LocalAccountData::NotOnServer(
    bool allUploaded, const std::optional<wire::RetRecentDate>& serverNewest) const
{
    Counts counts;
    if (BandDB) {
        std::optional<int64_t> originAfter;
        std::optional<int64_t> sleepAfter;
        if (serverNewest) {
            originAfter = serverNewest->origin_date_time;
            sleepAfter = serverNewest->sleep_date_time;
        }
        const NorvaneDB::RecordCounts band = BandDB->CountRecords(originAfter, sleepAfter);
        if (!allUploaded) {
            counts.origin = band.origin;
            counts.sleep = band.sleep;
        }
        counts.stressChecks = band.stressChecks;
    }
    if (WeightDB)
        counts.weights = WeightDB->CountWeights();
    return counts;
}

void LocalAccountData::RemoveAll()
{
    RemoveRecords();
    SaveData::ForgetAccount();
    if (Credential)
        Credential->Clear();
    NVLog::D("LocalAccountData: the account's data was removed from the phone");
    if (OnRemoved)
        OnRemoved();
}

void LocalAccountData::PrepareFor(const std::string& mailAddr)
{
    if (!SameAccount(SaveData::GetDataOwner(), mailAddr)) {
        // Loaded without this account or by another one: none of it is this account's. The
        // remembered band goes too, or its next load would bring the earlier wearer's days. The
        // user's switches and the finished first-run pages stay.
        RemoveRecords();
        const auto profile = SaveData::GetProfile();
        SaveData::Profile fresh;
        fresh.mailAddr = profile->mailAddr;
        *profile = fresh;
        SaveData::SaveProfile();
        NVLog::D("LocalAccountData: data of another account was removed before a sign-in");
        if (OnRemoved)
            OnRemoved();
    }
    SaveData::SetDataOwner(mailAddr);
}

void LocalAccountData::RemoveRecords()
{
    // The band first: nothing may load into the store while it is emptied.
    SaveData::SavePrevConnectDevice(std::nullopt, std::nullopt);
    if (BandCtrl)
        BandCtrl->Disconnect();
    if (BandDB)
        BandDB->DeleteAllRecords();
    if (WeightDB)
        WeightDB->DeleteAllToDB();
    std::error_code ec;
    const std::filesystem::path beats = Quintrel::StressCheck::BeatFilePath(AppPaths::DataDir());
    std::filesystem::remove(beats, ec);
    std::filesystem::remove(beats.string() + ".tmp", ec);
}

bool LocalAccountData::SameAccount(const std::string& a, const std::string& b)
{
    // The server compares addresses without regard to ASCII letter case.
    return !a.empty() && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace nv
