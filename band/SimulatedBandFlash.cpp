/*
 * Turns the simulated band's contents into lines of text and back, and moves that text to and from
 * the disk. Each set field becomes one line, a key followed by integers, and the reader accepts a
 * line only with the exact count of integers the writer gives it. An update holds the lock while
 * it reads the current file, lets the caller change the contents, writes the result to a temporary
 * file and renames that over the old one. Reads take the same lock. Text that does not parse as a
 * whole yields empty contents.
 */
#include "band/SimulatedBandFlash.h"

#include "band/NVLog.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace nv {
namespace {

// Compared with the whole first line, so text that starts any other way is not parsed further.
constexpr std::string_view HEADER = "norvane-simulated-band-flash 1";

using band::EFunctionStatus;

// The lock on the file beside the flash, held for one read-change-write. The lock file stays:
// removing it would let two processes lock two different files.
class FlashLock {
public:
    explicit FlashLock(const std::filesystem::path& flash)
        : mFd(::open((flash.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // Waits until the current holder lets go. A signal can interrupt the wait with EINTR,
        // which must be retried or the block would run without the lock.
        if (mFd >= 0)
            while (::flock(mFd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~FlashLock()
    {
        // Closing the descriptor also gives up the flock, so no separate unlock is needed.
        if (mFd >= 0)
            ::close(mFd);
    }
    // A copy would close the same descriptor twice.
    FlashLock(const FlashLock&) = delete;
    FlashLock& operator=(const FlashLock&) = delete;

private:
    int mFd;
};

// Splits text on spaces into integers: " 1 20 3" gives 1, 20, 3. Empty text is valid and gives an
// empty list; on failure `ok` is false and the list holds only the numbers before the bad one.
std::vector<int64_t> Numbers(std::string_view text, bool& ok)
{
    std::vector<int64_t> out;
    ok = true;
    while (!text.empty()) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (text.empty())
            break;
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number must run up to a space or the end of the text, so "12x" is refused rather than
        // read as 12. A value too large for int64_t is refused through `ec`.
        if (ec != std::errc() || (end != text.data() + text.size() && *end != ' ')) {
            ok = false;
            return out;
        }
        out.push_back(value);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
    }
    return out;
}

int Status(EFunctionStatus s) { return static_cast<int>(s); }

// The enumerators run from 0 to 4 without a gap, so a range check is enough to make the cast
// valid.
std::optional<EFunctionStatus> StatusOf(int64_t v)
{
    if (v < static_cast<int>(EFunctionStatus::UNSUPPORT) || v > static_cast<int>(EFunctionStatus::UNKONW))
        return std::nullopt;
    return static_cast<EFunctionStatus>(v);
}

// Gives the address of field `i` inside `d`, so one loop can write or read them all. The array
// order is the order of the numbers in the file: reordering it would assign saved switches to
// other sources. `i` must be below SOCIAL_COUNT.
EFunctionStatus* SocialFields(band::FunctionSocailMsgData& d, size_t i)
{
    EFunctionStatus* fields[] = { &d.phone, &d.msg, &d.wechat, &d.qq, &d.sina, &d.facebook, &d.twitter, &d.flickr,
        &d.Linkin, &d.whats, &d.line, &d.instagram, &d.snapchat, &d.skype, &d.gmail, &d.other };
    return fields[i];
}
constexpr size_t SOCIAL_COUNT = 16;

EFunctionStatus* CustomStatusFields(band::CustomSetting& c, size_t i)
{
    EFunctionStatus* fields[] = { &c.isOpenSportRemain, &c.isOpenVoiceBpHeart, &c.isOpenFindPhoneUI,
        &c.isOpenStopWatch, &c.isOpenSpo2hLowRemind, &c.isOpenWearDetectSkin, &c.isOpenAutoInCall };
    return fields[i];
}
// Must equal the length of the array above; it also sets how many numbers a "custom" line needs, 5
// + 7 = 12.
constexpr size_t CUSTOM_STATUS_COUNT = 7;

void AppendTime(std::ostringstream& out, const band::TimeData& t)
{
    out << ' ' << t.year << ' ' << t.month << ' ' << t.day << ' ' << t.hour << ' ' << t.minute << ' ' << t.second << ' '
        << t.weekDay;
}

// Reads seven numbers in the order AppendTime writes them; the caller ensures that `at + 6` is a
// valid index.
band::TimeData TimeAt(const std::vector<int64_t>& n, size_t at)
{
    band::TimeData t;
    t.year = static_cast<int>(n[at]);
    t.month = static_cast<int>(n[at + 1]);
    t.day = static_cast<int>(n[at + 2]);
    t.hour = static_cast<int>(n[at + 3]);
    t.minute = static_cast<int>(n[at + 4]);
    t.second = static_cast<int>(n[at + 5]);
    t.weekDay = static_cast<int>(n[at + 6]);
    return t;
}

} // namespace

SimulatedBandFlash::SimulatedBandFlash(std::filesystem::path file)
    : mFile(std::move(file))
{
}

std::string SimulatedBandFlash::Format(const Contents& c)
{
    std::ostringstream out;
    out << HEADER << '\n';
    if (c.customSetting) {
        // A copy, because CustomStatusFields hands out pointers to non-const fields.
        band::CustomSetting s = *c.customSetting;
        out << "custom " << s.isHaveMetricSystem << ' ' << s.isMetricSystem << ' ' << s.is24Hour << ' '
            << s.isOpenAutoHeartDetect << ' ' << s.isOpenAutoBpDetect;
        for (size_t i = 0; i < CUSTOM_STATUS_COUNT; ++i)
            out << ' ' << Status(*CustomStatusFields(s, i));
        out << '\n';
    }
    if (c.turnWrist) {
        out << "turn_wrist " << c.turnWrist->isOpen << ' ' << c.turnWrist->level;
        // A null time is written as a default one, which keeps the line at the 16 numbers Parse
        // requires.
        AppendTime(out, c.turnWrist->startTime ? *c.turnWrist->startTime : band::TimeData());
        AppendTime(out, c.turnWrist->endTime ? *c.turnWrist->endTime : band::TimeData());
        out << '\n';
    }
    if (c.socialMsg) {
        band::FunctionSocailMsgData d = *c.socialMsg;
        out << "social";
        for (size_t i = 0; i < SOCIAL_COUNT; ++i)
            out << ' ' << Status(*SocialFields(d, i));
        out << '\n';
    }
    if (c.personInfo) {
        const PersonInfo& p = *c.personInfo;
        out << "person " << p.isMan << ' ' << p.height << ' ' << p.weight << ' ' << p.age << ' ' << p.stepAim << '\n';
    }
    if (c.erasedAt)
        out << "erased " << c.erasedAt->Ticks() << '\n';
    return out.str();
}

// All or nothing: one bad line rejects the whole text. A header alone is valid and gives contents
// with nothing set. Lines may come in any order, and a repeated key keeps the last one.
std::optional<SimulatedBandFlash::Contents> SimulatedBandFlash::Parse(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != HEADER)
        return std::nullopt;
    Contents c;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        bool ok = false;
        // A key without a space after it gets an empty list, which matches none of the counts
        // below and so rejects the text.
        const auto n = Numbers(space == std::string::npos ? std::string_view() : std::string_view(line).substr(space), ok);
        if (!ok)
            return std::nullopt;
        if (key == "custom" && n.size() == 5 + CUSTOM_STATUS_COUNT) {
            band::CustomSetting s;
            s.isHaveMetricSystem = n[0] != 0;
            s.isMetricSystem = n[1] != 0;
            s.is24Hour = n[2] != 0;
            s.isOpenAutoHeartDetect = n[3] != 0;
            s.isOpenAutoBpDetect = n[4] != 0;
            for (size_t i = 0; i < CUSTOM_STATUS_COUNT; ++i) {
                const auto status = StatusOf(n[5 + i]);
                if (!status)
                    return std::nullopt;
                *CustomStatusFields(s, i) = *status;
            }
            c.customSetting = s;
        } else if (key == "turn_wrist" && n.size() == 16) {
            // The 16 numbers are the open flag, the level, then two times of seven each, at 2 to 8
            // and 9 to 15.
            band::NightTurnWristSetting t;
            t.isOpen = n[0] != 0;
            t.level = static_cast<int>(n[1]);
            *t.startTime = TimeAt(n, 2);
            *t.endTime = TimeAt(n, 9);
            c.turnWrist = std::move(t);
        } else if (key == "social" && n.size() == SOCIAL_COUNT) {
            band::FunctionSocailMsgData d;
            for (size_t i = 0; i < SOCIAL_COUNT; ++i) {
                const auto status = StatusOf(n[i]);
                if (!status)
                    return std::nullopt;
                *SocialFields(d, i) = *status;
            }
            c.socialMsg = d;
        } else if (key == "person" && n.size() == 5) {
            c.personInfo = PersonInfo { n[0] != 0, static_cast<int>(n[1]), static_cast<int>(n[2]),
                static_cast<int>(n[3]), static_cast<int>(n[4]) };
        } else if (key == "erased" && n.size() == 1) {
            // Checked before the conversion, so that FromTicks only gets ticks between 0 and
            // DateTime's maximum.
            if (n[0] < 0 || n[0] > DateTime::MaxValue().Ticks())
                return std::nullopt;
            c.erasedAt = DateTime::FromTicks(n[0]);
        } else {
            return std::nullopt;
        }
    }
    return c;
}

// The caller must already hold the lock; Update calls this inside its own, where taking a second
// one would wait forever.
SimulatedBandFlash::Contents SimulatedBandFlash::ReadUnlocked() const
{
    std::ifstream in(mFile, std::ios::binary);
    // A missing file is the normal state of a new band and is not logged; one that exists but does
    // not open is.
    if (!in) {
        std::error_code ec;
        if (std::filesystem::exists(mFile, ec))
            NVLog::E("The simulated band's memory {0} cannot be read; the band starts empty", mFile.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto contents = Parse(text.str());
    if (!contents) {
        NVLog::E("The simulated band's memory {0} is not one; the band starts empty", mFile.string());
        return {};
    }
    return *contents;
}

SimulatedBandFlash::Contents SimulatedBandFlash::Read() const
{
    const FlashLock lock(mFile);
    return ReadUnlocked();
}

// `change` runs with the lock held, so it must not call Read or Update for the same file: flock
// would block on the second open even within one process. The changed contents are returned even
// when writing fails; only `written` tells the difference.
SimulatedBandFlash::Contents SimulatedBandFlash::Update(const std::function<void(Contents&)>& change, bool* written)
{
    const FlashLock lock(mFile);
    Contents contents = ReadUnlocked();
    change(contents);
    const std::string text = Format(contents);
    // The temporary file sits beside the target, so the rename stays within one file system.
    // mkstemp replaces the X characters in place, and `pattern` then holds the real name.
    std::string pattern = mFile.string() + ".XXXXXX";
    int error = 0;
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = errno;
    } else {
        ::fchmod(fd, 0600);
        // write may take fewer bytes than asked: if 100 of 250 are taken, the next pass offers the
        // remaining 150.
        size_t done = 0;
        while (done < text.size() && error == 0) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            else if (n == 0)
                error = EIO;
            else
                done += static_cast<size_t>(n);
        }
        // The data is flushed before the rename, so that after a crash the final name does not
        // point at text that never reached the disk.
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        // An earlier error is kept, since it is the cause worth logging.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(pattern.c_str(), mFile.c_str()) != 0)
            error = errno;
        // After a failure the old file is still in place, and only the temporary one is removed.
        if (error != 0)
            ::unlink(pattern.c_str());
    }
    const bool ok = error == 0;
    if (!ok)
        NVLog::E("The simulated band's memory {0} could not be written: {1}", mFile.string(),
            std::generic_category().message(error));
    if (written)
        *written = ok;
    return contents;
}

} // namespace nv
