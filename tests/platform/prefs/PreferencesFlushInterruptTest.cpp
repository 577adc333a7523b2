// The preferences flush cut short at each of its steps: the process dies in the middle of the
// write, before the sync, before or after the rename, before the folder's sync; or the step
// fails. Either the old file or the new one must be there, whole.
//
// The steps are the real system calls: this program defines write, fsync and rename itself,
// which the store's calls bind to, and hands every call on to the C library unless a step is
// armed for the file under test.
#include "platform/DebugLog.h"
#include "platform/prefs/PreferencesStore.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

enum class STEP { NONE, WRITE, SYNC, RENAME, SYNC_FOLDER };
enum class MODE { DIE_BEFORE, DIE_AFTER, FAIL };

struct Armed {
    STEP step = STEP::NONE;
    MODE mode = MODE::FAIL;
    std::string file; // the temporary file the store writes
    std::string folder;
};
Armed gArmed;

std::string PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// True when the call is to be cut short here; a DIE mode ends the process as a crash would.
bool Interrupt(STEP step, bool& doTheCallFirst)
{
    doTheCallFirst = false;
    if (gArmed.step != step)
        return false;
    gArmed.step = STEP::NONE;
    if (gArmed.mode == MODE::DIE_BEFORE)
        _exit(0);
    doTheCallFirst = gArmed.mode == MODE::DIE_AFTER;
    return true;
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (gArmed.step == STEP::WRITE && PathOf(fd) == gArmed.file) {
        if (gArmed.mode == MODE::FAIL) {
            gArmed.step = STEP::NONE;
            errno = ENOSPC;
            return -1;
        }
        // Dies with half of the text written.
        real(fd, data, size / 2);
        _exit(0);
    }
    return real(fd, data, size);
}

extern "C" int fsync(int fd)
{
    static auto real = Next<int (*)(int)>("fsync");
    const std::string path = gArmed.step == STEP::NONE ? std::string() : PathOf(fd);
    const STEP step = path == gArmed.file ? STEP::SYNC : path == gArmed.folder ? STEP::SYNC_FOLDER : STEP::NONE;
    bool first = false;
    if (step != STEP::NONE && Interrupt(step, first)) {
        if (first) {
            real(fd);
            _exit(0);
        }
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    bool first = false;
    if (gArmed.step == STEP::RENAME && from == gArmed.file && Interrupt(STEP::RENAME, first)) {
        if (first) {
            real(from, to);
            _exit(0);
        }
        errno = EIO;
        return -1;
    }
    return real(from, to);
}

namespace nv {
namespace {

namespace fs = std::filesystem;

class PreferencesFlushInterruptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nv-prefs-interrupt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = fs::canonical(pattern);
        mFile = mDir / "preferences.json";
        mOldSink = DebugLog::SetSink([](LogLevel, std::string_view) { });
        gArmed = {};
        gArmed.file = mFile.string() + ".tmp";
        gArmed.folder = mDir.string();
    }
    void TearDown() override
    {
        gArmed = {};
        DebugLog::SetSink(mOldSink);
        fs::remove_all(mDir);
    }

    // The old file: a few keys. The new one adds a long text, so that half a write is half a file.
    void WriteOld()
    {
        PreferencesStore store(mFile);
        store.SetInt("A", 1);
        store.SetString("T", "old");
        ASSERT_TRUE(store.Save());
    }
    static void MakeNew(PreferencesStore& store)
    {
        store.SetInt("A", 2);
        store.SetString("T", "new");
        store.SetString("LONG", std::string(200000, 'n'));
    }

    enum class FOUND { OLD, NEW, OTHER };
    FOUND Found()
    {
        PreferencesStore store(mFile);
        if (store.SetAsidePath())
            return FOUND::OTHER;
        if (store.GetInt("A") == 1 && store.GetString("T") == "old" && !store.HasKey("LONG"))
            return FOUND::OLD;
        if (store.GetInt("A") == 2 && store.GetString("T") == "new" && store.GetString("LONG").size() == 200000)
            return FOUND::NEW;
        return FOUND::OTHER;
    }

    fs::path mDir;
    fs::path mFile;
    DebugLog::Sink mOldSink;
};

struct Crash {
    const char* name;
    STEP step;
    MODE mode;
    bool newExpected;
};

TEST_F(PreferencesFlushInterruptTest, AProcessDyingAtAnyStepLeavesTheOldOrTheNewFileWhole)
{
    const Crash crashes[] = {
        { "in the middle of the write", STEP::WRITE, MODE::DIE_BEFORE, false },
        { "before the sync", STEP::SYNC, MODE::DIE_BEFORE, false },
        { "after the sync", STEP::SYNC, MODE::DIE_AFTER, false },
        { "before the rename", STEP::RENAME, MODE::DIE_BEFORE, false },
        { "after the rename", STEP::RENAME, MODE::DIE_AFTER, true },
        { "before the folder's sync", STEP::SYNC_FOLDER, MODE::DIE_BEFORE, true },
    };
    for (const Crash& crash : crashes) {
        SCOPED_TRACE(crash.name);
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        WriteOld();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferencesStore store(mFile);
            MakeNew(store);
            gArmed.step = crash.step;
            gArmed.mode = crash.mode;
            store.Save();
            _exit(3); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the process died at the step";
        EXPECT_EQ(Found(), crash.newExpected ? FOUND::NEW : FOUND::OLD);

        // The next start saves over whatever the crash left beside the file.
        PreferencesStore store(mFile);
        MakeNew(store);
        store.SetInt("A", 3);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PreferencesStore(mFile).GetInt("A"), 3);
    }
}

TEST_F(PreferencesFlushInterruptTest, AFailingStepKeepsTheOldFileAndTheChangesForTheNextSave)
{
    for (STEP step : { STEP::WRITE, STEP::SYNC, STEP::RENAME }) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        WriteOld();
        PreferencesStore store(mFile);
        MakeNew(store);
        gArmed.step = step;
        gArmed.mode = MODE::FAIL;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(gArmed.step, STEP::NONE) << "the step was reached";
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(Found(), FOUND::OLD);
        EXPECT_FALSE(fs::exists(gArmed.file)) << "no temporary file is left behind";
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(Found(), FOUND::NEW);
    }
    // The folder's sync failing comes after the rename: the new file is in place and saved.
    WriteOld();
    PreferencesStore store(mFile);
    MakeNew(store);
    gArmed.step = STEP::SYNC_FOLDER;
    gArmed.mode = MODE::FAIL;
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Found(), FOUND::NEW);
}

} // namespace
} // namespace nv
