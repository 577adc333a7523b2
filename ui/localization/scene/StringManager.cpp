#include "ui/localization/scene/StringManager.h"

#include "engine/core/GameObject.h"
#include "platform/AppPaths.h"
#include "platform/services/AppLanguage.h"
#include "ui/localization/LocalizationTable.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace nv {
namespace {

StringManager* gInstance = nullptr;
// Every StringManager that has come into a scene and is not destroyed, in order of arrival.
std::vector<StringManager*> gLive;

// Tables already read, by file, so that the second manager of the main scene does not parse the
// same file again.
std::shared_ptr<const std::vector<loc_string>> LoadRows(const std::filesystem::path& file)
{
    static std::map<std::filesystem::path, std::shared_ptr<const std::vector<loc_string>>> cache;
    auto& rows = cache[file];
    if (!rows)
        rows = std::make_shared<const std::vector<loc_string>>(LocalizationTable::LoadCsv(file).Rows());
    return rows;
}

} // namespace

StringManager::StringManager(const StringManager& other)
    : ComponentT<StringManager>(other)
    , string_asset(other.string_asset)
    , languageType(other.languageType)
{
}

StringManager::~StringManager() { Unlist(); }

StringManager* StringManager::Instance()
{
    if (!gInstance) {
        auto it = std::find_if(gLive.begin(), gLive.end(), [](StringManager* m) { return !m->Owner().IsPendingDestroy(); });
        if (it != gLive.end())
            gInstance = *it;
    }
    return gInstance;
}

void StringManager::SetLanguageType() { StringTable::SetLanguage(SystemLanguageFromCode(AppLanguage::Code())); }

void StringManager::LoadForLanguage(const std::string& asset)
{
    StringTable::SetRows(LoadRows(AppPaths::AssetDir() / asset));
    StringTable::SetLanguage(SystemLanguageFromCode(AppLanguage::Code()));
}

void StringManager::Awake()
{
    // A table that cannot be read is a broken package: let the scene load fail with the reader's
    // message (file and line) rather than run with every text missing.
    StringTable::SetRows(LoadRows(AppPaths::AssetDir() / string_asset));
    gLive.push_back(this);
    mListed = true;
    if (!gInstance) {
        gInstance = this;
        Owner().DontDestroyOnLoad();
    } else if (gInstance != this) {
        Owner().Destroy();
    }
    SetLanguageType();
}

void StringManager::OnDestroy() { Unlist(); }

void StringManager::Unlist()
{
    if (gInstance == this)
        gInstance = nullptr;
    if (mListed) {
        gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end());
        mListed = false;
    }
}

} // namespace nv
