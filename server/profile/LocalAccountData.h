#pragma once

#include "server/wire/WireRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nv {

class AccountCredential;
class BodyFatScaleDB;
class NorvaneCtrl;
class NorvaneDB;

// What the phone holds of the account that uses it: band and sleep records, stress checks,
// weights, the beat file, the profile and the remembered band. It leaves the phone at logout
// and at the account's deletion, and before another account's identity is stored, so that no
// record reaches, or is shown to, an account that did not load it. Any store may be missing
// (scenes without the band); what is there is removed.
class LocalAccountData {
public:
    NorvaneCtrl* BandCtrl = nullptr;
    NorvaneDB* BandDB = nullptr;
    BodyFatScaleDB* WeightDB = nullptr;
    // The signed-in account's credential, forgotten with the account.
    AccountCredential* Credential = nullptr;
    // After a removal, for the screens to drop what they show.
    std::function<void()> OnRemoved;

    struct Counts {
        int64_t origin = 0; // 5-minute records
        int64_t sleep = 0;
        int64_t stressChecks = 0;
        int64_t weights = 0;
        int64_t BandRecords() const { return origin + sleep; }
        int64_t Total() const { return origin + sleep + stressChecks + weights; }
    };
    // What would be lost with the phone's data: the band records the server may not hold
    // (none when `allUploaded`; those after `serverNewest`, or every one when the server's
    // newest is unknown) and the stress checks and weights, which are never uploaded.
    Counts NotOnServer(bool allUploaded, const std::optional<wire::RetRecentDate>& serverNewest) const;

    // Removes everything listed above but the first-run consent, and forgets the band.
    void RemoveAll();
    // Before `mailAddr` is stored as the account: data loaded by anyone else goes.
    void PrepareFor(const std::string& mailAddr);

    static bool SameAccount(const std::string& a, const std::string& b);

private:
    // The records, the beat file and the remembered band.
    void RemoveRecords();
};

} // namespace nv
