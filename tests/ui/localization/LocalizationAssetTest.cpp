// Checks over the shipped localization table itself, read from the asset folder.

#include "platform/AppPaths.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "ui/localization/LocalizationTable.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace nv {
namespace {

// Every key that the code looks up or shows in toasts and dialogs.
const std::vector<std::string> MESSAGE_KEYS = {
    "achieve_goal", "adc", "alarm_times", "bad", "birthday", "bmr", "body_composition", "body_weight",
    "bone_mass", "cal_unit", "cancel", "cancel_measure", "canceling", "carlorie", "close", "complete_erase",
    "confirm_all_erase", "confirm_logout", "connect", "deep_sleep", "device_not_found", "disconnected",
    "distance", "distance_unit", "during", "end_measure", "err_http", "err_info_relogin", "err_mail_exist",
    "err_mail_format", "err_mail_length", "err_network", "err_not_registered", "err_other", "err_unexpected",
    "failed_read", "failed_write", "falling_asleep_time", "fat_rate", "getting_profile_data", "good", "height",
    "highest", "input_full_name", "input_mail", "input_pwd", "invalid_bluetooth", "latest", "light_sleep",
    "logging_in", "login", "login_success", "logout", "lowest", "man", "measure_time", "moisture",
    "msg_disconnected", "msg_inform_resident", "msg_permission_bluetooth", "msg_permission_call",
    "msg_permission_call_history", "msg_permission_contact", "msg_permission_noti", "msg_permission_sms",
    "msg_storage_corrupt", "msg_storage_full", "msg_storage_unavailable", "msg_weight_storage_corrupt",
    "muscle_rate", "name", "necessary_register", "necessary_register2", "noti_resident", "pause_sync",
    "perfect", "physical_age", "protein_rate", "pwd_incorrect", "pwd_length_confirm", "registering", "relax",
    "resident_to_noti", "restart_sync", "second", "sensitivity", "sleep_quality", "sleep_time", "start_measure",
    "step", "stop", "strength", "subcutaneous_fat", "success_register", "target_num_steps", "target_steps",
    "time_calculate", "time_detect_end", "time_detect_start", "time_out_measure", "to_rest", "to_target",
    "usual", "very_good", "visceral_fat", "waiting", "wake_time", "warning_relogin", "weak",
    "weight_calculating", "weight_measurement_completed", "weight_measuring", "woman",
};

// The keys that callers format with one argument; no other text may carry a placeholder.
const std::set<std::string> FORMAT_KEYS = { "achieve_goal", "err_http", "err_other", "pwd_length_confirm",
    "to_target", "dev_charts_subtitle", "dev_heart_note", "dev_hello", "dev_item", "dev_item_chosen", "dev_saved_count",
    "msg_export_done", "msg_export_failed", "logout_not_uploaded", "profile_value_missing",
    "synced_minutes_ago", "synced_at", "syncing_progress", "chart_goal", "chart_total_so_far" };
// Texts formatted with two arguments.
const std::set<std::string> TWO_ARGUMENT_KEYS = { "logout_phone_only" };
// Texts in ICU's message syntax (plural forms), formatted by DisplayFormat::Message, with the
// number of their arguments.
const std::map<std::string, int> MESSAGE_PATTERN_KEYS = { { "trend_data_days", 1 }, { "trend_no_data", 0 },
    { "trend_total", 1 }, { "trend_daily_average", 1 }, { "trend_steps", 1 }, { "trend_goal_days", 1 },
    { "trend_resting_average", 1 }, { "trend_resting_range", 2 }, { "trend_bp_average", 2 }, { "trend_bp_highest", 1 },
    { "trend_bp_lowest", 1 }, { "trend_asleep", 1 }, { "trend_deep", 1 }, { "trend_bedtime", 1 }, { "trend_rise", 1 },
    { "trend_weight_first", 1 }, { "trend_weight_last", 1 }, { "trend_weight_change", 1 }, { "trend_fat", 3 },
    { "trend_score", 1 }, { "trend_checks", 1 } };

// Reads the table and the list of layout keys once for the whole suite. A failed load is kept as
// text instead of thrown, so TableParsesStrictly can report the reason while the other tests stop
// at their check that sTable is not null.
class LocalizationAssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto folder = AppPaths::AssetDir() / "localization";
        try {
            // If LoadCsv throws, the assignment never happens and sTable stays null, which is what
            // the tests check before they touch a row.
            sTable = new LocalizationTable(LocalizationTable::LoadCsv(folder / "strings.csv"));
        } catch (const std::exception& e) {
            sLoadError = e.what();
        }
        // A manifest that cannot be opened gives no lines and no error here; EveryLayoutKeyHasARow
        // catches it by refusing an empty list. getline drops only the newline, so a carriage
        // return would stay in the key and fail that test's pattern.
        std::ifstream manifest(folder / "layout_keys.txt");
        for (std::string line; std::getline(manifest, line);)
            sLayoutKeys.push_back(line);
    }
    static void TearDownTestSuite()
    {
        // Everything static is put back to its empty state because the suite may be set up again
        // in one process, as with gtest's repeat option. Keys left in sLayoutKeys would then be
        // appended to and reported as listed twice.
        delete sTable;
        sTable = nullptr;
        sLayoutKeys.clear();
        sLoadError.clear();
    }

    // Scans the rows in order and returns the first match, or null when there is none. It
    // dereferences sTable unchecked, so a test must assert that the table loaded before calling
    // it.
    static const loc_string* Find(const std::string& key)
    {
        for (const auto& row : sTable->Rows())
            if (row.key == key)
                return &row;
        return nullptr;
    }
    static std::set<std::string> Placeholders(const std::string& text)
    {
        // Captures the digits right after an opening brace and does not ask for the closing one,
        // so both "{0}" and an ICU form such as "{0, plural, ...}" count as argument "0". The set
        // makes a repeated placeholder count once.
        static const std::regex PLACEHOLDER(R"(\{(\d+))");
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), PLACEHOLDER); it != std::sregex_iterator();
             ++it)
            found.insert((*it)[1]);
        return found;
    }

    static inline LocalizationTable* sTable = nullptr;
    static inline std::vector<std::string> sLayoutKeys;
    static inline std::string sLoadError;
};

TEST_F(LocalizationAssetTest, TableParsesStrictly)
{
    EXPECT_EQ(sLoadError, "");
    ASSERT_NE(sTable, nullptr);
    // The message keys are only part of the table, as layouts use keys of their own, so a table
    // with no more rows than this list has been cut short.
    EXPECT_GT(sTable->Rows().size(), MESSAGE_KEYS.size());
}

TEST_F(LocalizationAssetTest, KeysAreUniqueAndWellFormed)
{
    ASSERT_NE(sTable, nullptr);
    // Lower-case words joined by single underscores, with a letter first: "necessary_register2"
    // passes, while "Err_http", "err__http" and "err_" fail. regex_match has to cover the whole
    // key, so stray spaces fail too.
    const std::regex KEY("[a-z][a-z0-9]*(_[a-z0-9]+)*");
    std::map<std::string, int> seen;
    for (const auto& row : sTable->Rows()) {
        EXPECT_TRUE(std::regex_match(row.key, KEY)) << '"' << row.key << '"';
        // The count is raised before it is compared, so the first row of a key gives 1 and passes,
        // and a second gives 2 and fails at the repeated row.
        EXPECT_EQ(++seen[row.key], 1) << "duplicated key " << row.key;
    }
}

TEST_F(LocalizationAssetTest, EveryMessageKeyHasARow)
{
    ASSERT_NE(sTable, nullptr);
    for (const auto& key : MESSAGE_KEYS)
        EXPECT_NE(Find(key), nullptr) << "missing key " << key;
}

TEST_F(LocalizationAssetTest, EveryLayoutKeyHasARow)
{
    ASSERT_NE(sTable, nullptr);
    ASSERT_FALSE(sLayoutKeys.empty());
    std::set<std::string> listed;
    for (const auto& key : sLayoutKeys) {
        // One bare key per line: no blank lines, comments or stray spaces for layout authors to copy.
        EXPECT_TRUE(std::regex_match(key, std::regex("[a-z][a-z0-9_]*"))) << '"' << key << '"';
        // insert reports false in its second member when the key was already there, which is how a
        // repeated line shows up.
        EXPECT_TRUE(listed.insert(key).second) << "listed twice: " << key;
        EXPECT_NE(Find(key), nullptr) << "missing key " << key;
    }
}

TEST_F(LocalizationAssetTest, EveryKeyALayoutUsesHasARow)
{
    ASSERT_NE(sTable, nullptr);
    const auto folder = AppPaths::AssetDir() / "layouts";
    // The directory iterator below throws on a folder that does not exist, so this has to come
    // first.
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no layouts yet";
    // A std::function rather than a plain lambda, because the body calls itself by name. It goes
    // through objects and arrays to any depth, so a localizer is found however deeply its element
    // is nested.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& file) {
        if (j.is_object()) {
            // value() may only be called on an object, hence the check above. The default covers
            // the many objects that have no "type".
            if (j.value("type", "") == "UIStaticTextLocalizer") {
                const std::string key = j.value("string_key", "");
                EXPECT_NE(Find(key), nullptr) << file << " uses the missing key \"" << key << '"';
            }
            for (const auto& [name, child] : j.items())
                walk(child, file);
        } else if (j.is_array()) {
            for (const auto& child : j)
                walk(child, file);
        }
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, text that is not valid JSON comes back as a discarded value,
        // and only a parsed layout is walked.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_discarded())
            walk(json, entry.path().filename().string());
    }
}

TEST_F(LocalizationAssetTest, NoLanguageCellIsBlank)
{
    ASSERT_NE(sTable, nullptr);
    // A cell passes if it has at least one byte outside the listed blanks. In UTF-8 the no-break
    // space is the two bytes C2 A0 and the search works byte by byte, so a cell of nothing but
    // such spaces counts as blank.
    for (const auto& row : sTable->Rows())
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c)
            EXPECT_NE(row.cells[c].find_first_not_of(" \t\r\n\u00a0"), std::string::npos)
                << row.key << " has no " << LOCALIZATION_COLUMNS[c] << " text";
}

TEST_F(LocalizationAssetTest, PlaceholdersAgreeAcrossLanguages)
{
    ASSERT_NE(sTable, nullptr);
    for (const auto& row : sTable->Rows()) {
        // The default is the empty set, so a placeholder in a text that no list names is an error
        // too. A key that gains an argument must be added to the matching list above.
        std::set<std::string> expected = TWO_ARGUMENT_KEYS.contains(row.key) ? std::set<std::string> { "0", "1" }
            : FORMAT_KEYS.contains(row.key)                                  ? std::set<std::string> { "0" }
                                                                             : std::set<std::string> {};
        // A pattern with n arguments must name 0 to n-1: "trend_fat" with 3 expects "0", "1" and
        // "2", and "trend_no_data" with 0 adds nothing.
        if (const auto it = MESSAGE_PATTERN_KEYS.find(row.key); it != MESSAGE_PATTERN_KEYS.end())
            for (int i = 0; i < it->second; ++i)
                expected.insert(std::to_string(i));
        // Comparing whole sets catches both a placeholder lost in translation and one too many,
        // yet leaves the translator free to change their order.
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c)
            EXPECT_EQ(Placeholders(row.cells[c]), expected) << row.key << " in " << LOCALIZATION_COLUMNS[c];
    }
}

TEST_F(LocalizationAssetTest, EveryTextSurvivesTheFormatter)
{
    // Callers splice texts into format strings ("{0} " + unit, "{1}\n{0}" + unit), so a stray brace
    // anywhere would throw at run time.
    ASSERT_NE(sTable, nullptr);
    for (const auto& row : sTable->Rows())
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
            // ICU plural syntax is not valid for Format, so these rows would throw here although
            // they are correct.
            if (MESSAGE_PATTERN_KEYS.contains(row.key))
                continue; // the next test reads these
            std::string formatted;
            // Three arguments are passed whatever the text uses, enough for the two-argument keys.
            // If Format throws, formatted stays empty and a one-argument key fails the search
            // below as well.
            EXPECT_NO_THROW(formatted = Format(row.cells[c], 8000, "x", "y")) << row.key << " in "
                                                                               << LOCALIZATION_COLUMNS[c];
            if (FORMAT_KEYS.contains(row.key)) {
                EXPECT_NE(formatted.find("8000"), std::string::npos) << row.key << " in " << LOCALIZATION_COLUMNS[c];
            }
        }
}

TEST_F(LocalizationAssetTest, EveryMessagePatternReadsInItsLanguage)
{
    // ICU parses each pattern in its column's language; every plural branch names its number.
    ASSERT_NE(sTable, nullptr);
    // Counts the pattern keys that were met in the table. Without the comparison at the end, a key
    // misspelt in the list or missing from the table would simply never be tested.
    int seen = 0;
    for (const auto& row : sTable->Rows()) {
        const auto it = MESSAGE_PATTERN_KEYS.find(row.key);
        if (it == MESSAGE_PATTERN_KEYS.end())
            continue;
        ++seen;
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
            // Made anew for each column because the locale decides both the plural rules and how
            // numbers are written.
            const DisplayFormat format(DisplayFormat::LocaleForColumn(LOCALIZATION_COLUMNS[c]));
            // The numbers are picked to reach different plural branches: in English 1 takes the
            // singular and 3 and 8000 the plural, and a language with a separate form for small
            // numbers uses it for 3.
            for (const int64_t n : { 1, 3, 8000 }) {
                std::string text;
                // Three values cover the longest pattern, "trend_fat". They are all the same
                // number, so whichever argument a text shows, the search below can find it.
                EXPECT_NO_THROW(text = format.Message(row.cells[c], { n, n, n })) << row.key << " in " << LOCALIZATION_COLUMNS[c];
                if (it->second > 0) {
                    // The number is looked for as the same DisplayFormat writes it, since a
                    // language may group the digits of 8000 and a search for the bare digits would
                    // miss it.
                    EXPECT_NE(text.find(format.Integer(n)), std::string::npos)
                        << row.key << " in " << LOCALIZATION_COLUMNS[c] << ": " << text;
                }
                // Braces or a number sign in the result mean that pattern syntax was shown as
                // text. In ICU an apostrophe before a brace quotes it, which raises no error and
                // would only be noticed here.
                EXPECT_EQ(text.find_first_of("{}#"), std::string::npos) << row.key << " in " << LOCALIZATION_COLUMNS[c];
            }
        }
    }
    // Equality relies on keys being unique, which KeysAreUniqueAndWellFormed checks; a doubled row
    // would make the count too high.
    EXPECT_EQ(seen, static_cast<int>(MESSAGE_PATTERN_KEYS.size()));
}

TEST_F(LocalizationAssetTest, WordsAsTheirSpeakersWriteThem)
{
    ASSERT_NE(sTable, nullptr);
    // Turns a column name into its index in a row's cells. The name has to be one of
    // LOCALIZATION_COLUMNS: a miss gives the size of the list, one past the last cell.
    const auto column = [](std::string_view name) {
        return static_cast<size_t>(std::find(LOCALIZATION_COLUMNS.begin(), LOCALIZATION_COLUMNS.end(), name) - LOCALIZATION_COLUMNS.begin());
    };
    const size_t french = column("french"), malay = column("malay");
    // The lookahead rejects "tekanan" unless " darah" follows at once, so "Tekanan darah" passes
    // and the word alone, or with another after it, fails.
    const std::regex PRESSURE_WITHOUT_BLOOD("[Tt]ekanan(?! darah)");
    for (const auto& row : sTable->Rows()) {
        // French takes the typographic apostrophe.
        EXPECT_EQ(row.cells[french].find('\''), std::string::npos) << row.key;
        // Malay keeps "tekanan" for blood pressure; stress is "stres".
        EXPECT_FALSE(std::regex_search(row.cells[malay], PRESSURE_WITHOUT_BLOOD)) << row.key;
    }
    const loc_string* stress = Find("weak");
    const loc_string* pressure = Find("title_blood_pressure");
    // Both rows are dereferenced next, so a missing one must end the test here.
    ASSERT_TRUE(stress && pressure);
    EXPECT_EQ(stress->cells[malay], "Stres rendah");
    EXPECT_EQ(pressure->cells[malay], "Tekanan darah");
}

TEST_F(LocalizationAssetTest, LanguagesReadTheirColumnAndOthersFallBackToEnglish)
{
    ASSERT_NE(sTable, nullptr);
    // StringTable gets its own copy of the rows, so it does not depend on sTable, which is deleted
    // when the suite ends.
    StringTable::SetRows(std::make_shared<std::vector<loc_string>>(sTable->Rows()));
    struct Case {
        const char* code;
        const char* expected;
    };
    // The codes take several shapes: with an encoding suffix, with a region, and "C", which names
    // no language. "pt_BR" is a well-formed code that gets the English text.
    const Case cases[] = {
        { "ja_JP.UTF-8", "閉じる" },
        { "en_GB", "Close" },
        { "de_DE", "Schließen" },
        { "zh_TW", "關閉" },
        { "pt_BR", "Close" },
        { "C", "Close" },
        { "", "Tutup" },
    };
    for (const auto& c : cases) {
        StringTable::SetLanguage(SystemLanguageFromCode(c.code));
        EXPECT_EQ(StringTable::GetString("close"), c.expected) << c.code;
    }
    // Rows and language are shared by the whole process, so later tests would otherwise see them.
    // The loop uses EXPECT, not ASSERT, so a mismatch does not leave the test before this line.
    StringTable::Reset();
}

} // namespace
} // namespace nv
