/*
 * Checks a store of integers and strings kept in a JSON file: what a reopened store reads, when
 * changes reach the disk, and what happens when the file is damaged or a write fails. Each test
 * gets its own temporary folder from the fixture, which also fixes the clock and collects
 * warnings. Values are mostly read back through a second store on the same path, so that the
 * answer comes from the file and not from the memory of the store that wrote it.
 */
#include "platform/prefs/PreferencesStore.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace nv {
namespace {

namespace fs = std::filesystem;

// Gives the bytes unchanged. A file that cannot be opened gives an empty string, so a missing file
// and an empty one look the same here.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text)
{
    // The stream closes when the function returns, so the text is in the file before a test opens
    // a store on it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names of damaged copies carry the time to the second; this moment gives the ending
        // 20240506-070809 that the tests look for.
        test::ProcessState::FixClock("UTC", DateTime(2024, 5, 6, 7, 8, 9));
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::WARNING)
                mWarnings.emplace_back(line);
        });
    }
    // The sink writes into mWarnings, which goes before the saved state is given back.
    void TearDown() override { mState.RestoreLogSink(); }
    std::vector<fs::path> FilesInDir() const
    {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(mDir))
            names.push_back(entry.path().filename());
        // A directory is listed in no fixed order; sorting makes the result comparable with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before mDir
    // and mFile are derived from it, and mState outlives them all.
    test::ProcessState mState;
    const test::TempDataDir mFolder;
    const fs::path mDir = mFolder.Path();
    const fs::path mFile = mDir / "preferences.json";
    std::vector<std::string> mWarnings;
};

TEST_F(PreferencesStoreTest, MissingFileStartsEmptyWithoutWarning)
{
    PreferencesStore store(mFile);
    EXPECT_FALSE(store.HasKey("A"));
    // The defaults come back unchanged, while FindString tells an absent key apart from a stored
    // empty string.
    EXPECT_EQ(store.GetInt("A", 42), 42);
    EXPECT_EQ(store.GetString("A", "x"), "x");
    EXPECT_EQ(store.FindString("A"), std::nullopt);
    EXPECT_TRUE(mWarnings.empty());
    // Opening a store and reading from it must not create the file.
    EXPECT_FALSE(fs::exists(mFile));
}

TEST_F(PreferencesStoreTest, SavedValuesReload)
{
    // Quotes, a line break and a backslash must be escaped in JSON, and the multi-byte characters
    // must survive as they are.
    const std::string text = "\xE5\xB1\xB1\xE7\x94\xB0 \"quoted\"\n\\"; // 山田 with JSON specials
    {
        PreferencesStore store(mFile);
        store.SetInt("MIN", std::numeric_limits<int32_t>::min());
        store.SetInt("MAX", std::numeric_limits<int32_t>::max());
        store.SetInt("ZERO", 0);
        store.SetString("TEXT", text);
        store.SetString("EMPTY", "");
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    PreferencesStore reloaded(mFile);
    // The default of 1 differs from the three stored values, so a lost key cannot pass for a saved
    // one; this matters most for ZERO.
    EXPECT_EQ(reloaded.GetInt("MIN", 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reloaded.GetInt("MAX", 1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(reloaded.GetInt("ZERO", 1), 0);
    EXPECT_EQ(reloaded.GetString("TEXT"), text);
    EXPECT_EQ(reloaded.FindString("EMPTY"), std::string());
    EXPECT_TRUE(reloaded.HasKey("EMPTY"));
    EXPECT_TRUE(mWarnings.empty());
}

// Setting a key replaces both its value and its type. Nothing is converted on reading: the text
// "7" read as an integer gives the default -1, and the integer 7 read as text gives "default".
TEST_F(PreferencesStoreTest, AKeyHoldsOneTypeAtATime)
{
    PreferencesStore store(mFile);
    store.SetString("K", "7");
    EXPECT_EQ(store.GetInt("K", -1), -1);
    store.SetInt("K", 7);
    EXPECT_EQ(store.GetInt("K", -1), 7);
    EXPECT_EQ(store.GetString("K", "default"), "default");
    EXPECT_EQ(store.FindString("K"), std::nullopt);
    EXPECT_TRUE(store.HasKey("K"));
}

TEST_F(PreferencesStoreTest, ChangesReachTheFileOnlyOnSave)
{
    PreferencesStore store(mFile);
    store.SetInt("A", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("A", 2);
    store.SetInt("B", 3);
    // A new store sees only what was saved: A is still 1 and B is absent, although the first store
    // already holds 2 and 3.
    EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 1);
    EXPECT_FALSE(PreferencesStore(mFile).HasKey("B"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 2);
    EXPECT_EQ(PreferencesStore(mFile).GetInt("B"), 3);
}

// The inner block ends the store's life without a call to Save, so the value can only have been
// written on destruction.
TEST_F(PreferencesStoreTest, UnsavedChangesAreWrittenWhenTheStoreCloses)
{
    {
        PreferencesStore store(mFile);
        store.SetInt("A", 5);
    }
    EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 5);
}

TEST_F(PreferencesStoreTest, DeletionsPersist)
{
    {
        PreferencesStore store(mFile);
        store.SetInt("A", 1);
        store.SetString("B", "b");
        store.SetString("C", "c");
        // Saving first puts A in the file, so the deletion below has to remove it from there and
        // not just from memory.
        store.Save();
        store.DeleteKey("A");
        // Deleting a key that does not exist is allowed and changes nothing.
        store.DeleteKey("NOT_THERE");
        EXPECT_FALSE(store.HasKey("A"));
        store.Save();
    }
    {
        PreferencesStore store(mFile);
        EXPECT_FALSE(store.HasKey("A"));
        EXPECT_EQ(store.GetString("B"), "b");
        store.DeleteAll();
        store.Save();
    }
    EXPECT_FALSE(PreferencesStore(mFile).HasKey("B"));
    EXPECT_FALSE(PreferencesStore(mFile).HasKey("C"));
}

TEST_F(PreferencesStoreTest, SaveReplacesTheFileAndLeavesNoTemporary)
{
    PreferencesStore store(mFile);
    store.SetString("CREDENTIAL", "0011");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FilesInDir(), std::vector<fs::path> { "preferences.json" });
    struct stat info {};
    // The mask drops the file type bits and keeps the permissions; 0600 lets only the owner read
    // and write.
    ASSERT_EQ(stat(mFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "holds the account identity";
}

TEST_F(PreferencesStoreTest, FailedSaveKeepsTheOldFile)
{
    PreferencesStore store(mFile);
    store.SetInt("A", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadAll(mFile);

    // A folder where the temporary file must go makes the write fail before the rename.
    fs::path temporary = mFile;
    temporary += ".tmp";
    fs::create_directory(temporary);
    store.SetInt("A", 2);
    EXPECT_FALSE(store.Save());
    // The failed save keeps its change pending, so the later Save can succeed without setting the
    // value again.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(ReadAll(mFile), before);
    ASSERT_EQ(mWarnings.size(), 1u);
    EXPECT_NE(mWarnings[0].find("not saved"), std::string::npos) << mWarnings[0];

    // With the obstacle gone the same store writes the pending 2.
    fs::remove(temporary);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 2);
}

TEST_F(PreferencesStoreTest, StaleTemporaryFromACrashIsIgnored)
{
    {
        PreferencesStore store(mFile);
        store.SetInt("A", 1);
        store.Save();
    }
    fs::path temporary = mFile;
    temporary += ".tmp";
    // The leftover is cut off inside a key and holds 9 for A; reading 1 below shows that only the
    // real file is loaded.
    WriteAll(temporary, "{\"A\": 9, \"trunc");
    PreferencesStore store(mFile);
    EXPECT_EQ(store.GetInt("A"), 1);
    store.SetInt("A", 3);
    ASSERT_TRUE(store.Save());
    // The save takes over the temporary name, so the leftover is gone afterwards.
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 3);
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(PreferencesStoreTest, DamagedFileIsKeptAsideOnceAndDefaultsApply)
{
    // Each text makes the whole file count as damaged: nothing at all, broken JSON, a top level
    // that is not an object, or a value that is neither text nor a 32-bit integer. 2147483648 is
    // one above the largest such integer and -2147483649 one below the smallest. The last entry
    // gives its length of 11 because it starts with a zero byte, which would otherwise end the
    // string at once.
    const std::string cases[] = {
        "",
        "{\"A\": 1,",
        "[1, 2]",
        "\"text\"",
        "{\"A\": 1.5}",
        "{\"A\": 2147483648}",
        "{\"A\": -2147483649}",
        "{\"A\": true}",
        "{\"A\": null}",
        "{\"A\": {\"B\": 1}}",
        std::string("\x00\xFF\xFE garbage", 11),
    };
    for (const std::string& content : cases) {
        WriteAll(mFile, content);
        // Cleared for each text so that the count below means one warning per damaged file.
        mWarnings.clear();
        {
            PreferencesStore store(mFile);
            EXPECT_FALSE(store.HasKey("A")) << content;
            EXPECT_EQ(store.GetInt("A", 77), 77);
            const fs::path aside = mDir / "preferences.json.corrupt-20240506-070809";
            ASSERT_EQ(store.SetAsidePath(), aside) << content;
            EXPECT_EQ(ReadAll(aside), content);
            // The damaged file is moved, not copied, which leaves its name free for the next save.
            EXPECT_FALSE(fs::exists(mFile));
            ASSERT_EQ(mWarnings.size(), 1u) << content;
            EXPECT_NE(mWarnings[0].find(aside.string()), std::string::npos) << mWarnings[0];

            store.SetInt("A", 1);
            ASSERT_TRUE(store.Save());
            EXPECT_EQ(ReadAll(aside), content) << "a save must not touch the damaged copy";
        }
        EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 1);
        // Reopening the file saved after the damage adds no warning, so the damage is reported
        // once.
        EXPECT_EQ(mWarnings.size(), 1u);
        // The clock stands still, so a copy left here would make the next round's copy take a
        // numbered name and fail the comparison.
        fs::remove(mDir / "preferences.json.corrupt-20240506-070809");
    }
}

// Three damaged files within one second need three names: the first gets the plain time, the next
// two get -1 and -2 after it.
TEST_F(PreferencesStoreTest, AnEarlierDamagedCopyIsNeverOverwritten)
{
    WriteAll(mFile, "first damage");
    PreferencesStore first(mFile);
    WriteAll(mFile, "second damage"); // same second on the clock
    PreferencesStore second(mFile);
    WriteAll(mFile, "third damage");
    PreferencesStore third(mFile);
    EXPECT_EQ(ReadAll(mDir / "preferences.json.corrupt-20240506-070809"), "first damage");
    EXPECT_EQ(ReadAll(mDir / "preferences.json.corrupt-20240506-070809-1"), "second damage");
    EXPECT_EQ(ReadAll(mDir / "preferences.json.corrupt-20240506-070809-2"), "third damage");
    EXPECT_EQ(mWarnings.size(), 3u);
}

TEST_F(PreferencesStoreTest, UnreadableFileIsKeptAside)
{
    fs::create_directory(mFile); // a folder where the file should be cannot be read as one
    PreferencesStore store(mFile);
    EXPECT_TRUE(store.SetAsidePath().has_value());
    // The folder itself is moved away, which is why the save below can put a file in its place.
    EXPECT_FALSE(fs::exists(mFile));
    EXPECT_EQ(mWarnings.size(), 1u);
    store.SetInt("A", 1);
    EXPECT_TRUE(store.Save());
}

TEST_F(PreferencesStoreTest, ParseAndSerializeAgree)
{
    const PreferencesStore::Map values { { "A", int32_t { -5 } }, { "B", std::string("x\ty") } };
    // Parse gives an optional, so this comparison fails both on a refused text and on a changed
    // value. The negative number and the tab, which JSON must escape, have to survive the round
    // trip.
    EXPECT_EQ(PreferencesStore::Parse(PreferencesStore::Serialize(values)), values);
    std::string error;
    EXPECT_EQ(PreferencesStore::Parse("{\"A\": 0.5}", &error), std::nullopt);
    // The message names the offending key, so that a damaged file can be traced to its entry.
    EXPECT_NE(error.find("\"A\""), std::string::npos) << error;
}

} // namespace
} // namespace nv
