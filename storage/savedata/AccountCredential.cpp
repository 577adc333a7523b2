/*
 * Keeps one decrypted credential in memory after its first read, storing a new value before
 * replacing the cached copy.
 */
#include "storage/savedata/AccountCredential.h"

#include "storage/savedata/SaveData.h"

namespace nv {

const std::string& AccountCredential::Get() const
{
    if (!mValue)
        mValue = SaveData::LoadCredential();
    return *mValue;
}

void AccountCredential::Set(const std::string& credential)
{
    SaveData::StoreCredential(credential);
    mValue = credential;
}

} // namespace nv
