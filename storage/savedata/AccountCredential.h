#pragma once

#include <optional>
#include <string>

namespace nv {

// The account server's credential of the signed-in account. It is a secret: plain text only in
// memory, stored encrypted by SaveData, and never part of the profile every screen shares. The
// composition root owns one and hands it to the account client, the uploader and whoever forgets
// the account.
class AccountCredential {
public:
    // "" when no account is signed in. Read from storage on the first call.
    const std::string& Get() const;
    // Keeps `credential` and stores it encrypted (flushed); a cipher failure throws CipherError
    // and changes nothing.
    void Set(const std::string& credential);
    // Forgets it here and in storage.
    void Clear() { Set(""); }

private:
    mutable std::optional<std::string> mValue;
};

} // namespace nv
