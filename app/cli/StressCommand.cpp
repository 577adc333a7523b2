// norvane-cli stress: runs a beat stream from standard input through the stress analyser.

#include "app/cli/CliCommand.h"
#include "platform/Format.h"
#include "stress/analysis/StressAnalyzer.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace sc = Quintrel::StressCheck;

constexpr const char* USAGE = R"(usage: norvane-cli stress --age N --sex male|female

Reads heart beats from standard input, one "SECONDS BPM" pair a line (seconds from the start of
the measurement, beats per minute; blank lines and lines starting with # are skipped), runs them
through the stress analyser with the resting heart rate for the age and sex, and prints one line
per stress point:

  ELAPSED_SECONDS BPM LEVEL

followed by the share of each level (Relax, Lo, Mid, Hi) in percent. A stress point needs eight
beats; with fewer the command says so.

exit status: 0 done, 1 unreadable input, 2 bad arguments)";

// Keeps a beat time well inside the 100 ns tick range (about 31 years either way).
constexpr double MAX_SECONDS = 1e9;

// Derives from invalid_argument so that Check and Parse catch it together with the error
// TakeOption throws for a flag without a value.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Kept apart from UsageError because bad input ends with status 1 and without the usage text,
// while bad arguments end with 2.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a view into the caller's buffer, which must outlive it. The casts are needed because
// isspace is undefined for negative char values, as bytes above 127 can be.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Succeeds only if the number takes up the whole text: "72bpm" leaves "bpm" unread and yields
// nothing. from_chars also refuses leading blanks and a leading plus sign.
template <typename T>
std::optional<T> ParseWhole(std::string_view text)
{
    T value {};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// from_chars reads "inf" and "nan" as valid doubles, so they have to be sorted out afterwards.
std::optional<double> ParseFinite(std::string_view text)
{
    auto value = ParseWhole<double>(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

int32_t ParseAge(const std::string& text)
{
    // TakeOption falls back to an empty string, so empty stands for a missing flag.
    if (text.empty())
        throw UsageError("--age is required");
    // A value such as 3000000000 overflows int32_t and comes back empty; "-5" parses and is caught
    // by the sign test.
    auto age = ParseWhole<int32_t>(text);
    if (!age || *age < 0)
        throw UsageError("invalid --age '" + text + "': expected a whole number of years, 0 or more");
    return *age;
}

sc::Gender ParseSex(const std::string& text)
{
    if (text.empty())
        throw UsageError("--sex is required");
    // Lowered for the comparison so that "Female" or "MALE" is accepted; the error message quotes
    // the text as typed.
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "male")
        return sc::Gender::Male;
    if (lower == "female")
        return sc::Gender::Female;
    throw UsageError("invalid --sex '" + text + "': expected male or female");
}

struct BeatLine {
    double seconds;
    double bpm;
};

// Reads every line before analysing any, so bad input yields an error and no partial result.
std::vector<BeatLine> ReadBeats(std::istream& in)
{
    std::vector<BeatLine> beats;
    std::string line;
    // Counts blank and comment lines too, so the number in an error message matches the line in
    // the input.
    for (int number = 1; std::getline(in, line); ++number) {
        // The view and the fields cut from it point into line and go stale at the next getline,
        // which is why the numbers are converted within this pass.
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        std::vector<std::string_view> fields;
        // The text starts with a non-blank character on each pass, so every field has at least one
        // character and the loop makes progress. For "12.5  71" the first field ends at 4, the
        // rest is trimmed to "71", and the second pass empties the text.
        while (!text.empty()) {
            std::size_t end = 0;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
            fields.push_back(text.substr(0, end));
            text = Trim(text.substr(end));
        }
        // The count test guards the indexing and also rejects a line with a third field.
        auto seconds = fields.size() == 2 ? ParseFinite(fields[0]) : std::nullopt;
        auto bpm = fields.size() == 2 ? ParseFinite(fields[1]) : std::nullopt;
        // The message trims line afresh because text has been used up by the splitting.
        if (!seconds || !bpm)
            throw InputError(nv::Format("line {0}: expected \"SECONDS BPM\" (two numbers), got \"{1}\"", number,
                std::string(Trim(line))));
        // Tested on the magnitude, as negative times are allowed. At the limit, 1e9 seconds make
        // 1e16 ticks of 100 ns, against about 9.2e18 for a signed 64-bit count.
        if (std::fabs(*seconds) > MAX_SECONDS)
            throw InputError(nv::Format("line {0}: SECONDS {1} is out of range", number, *seconds));
        beats.push_back({ *seconds, *bpm });
    }
    // getline ends the loop at the end of input and on a read error alike; the bad bit marks the
    // error, and without this test a broken read would pass for a short measurement.
    if (in.bad())
        throw InputError("cannot read standard input");
    return beats;
}

struct StressOptions {
    int32_t age = 0;
    sc::Gender gender = sc::Gender::Male;
};

// Throws UsageError, or std::invalid_argument for a flag without its value.
StressOptions ParseStress(const nv::cli::Args& arguments)
{
    nv::cli::Args args = arguments;
    StressOptions o;
    // Age is read before sex, so with both missing the message is about --age.
    o.age = ParseAge(nv::cli::TakeOption(args, "--age"));
    o.gender = ParseSex(nv::cli::TakeOption(args, "--sex"));
    if (!args.empty())
        throw UsageError("unexpected argument '" + args.front() + "'");
    return o;
}

int RunStress(const nv::cli::Args& arguments)
{
    const auto parsed = nv::cli::Parse<ParseStress>(arguments, "stress", USAGE);
    if (!parsed)
        return 2;
    const int32_t age = parsed->age;
    const sc::Gender gender = parsed->gender;

    std::vector<BeatLine> beats;
    try {
        beats = ReadBeats(std::cin);
    } catch (const InputError& e) {
        std::fprintf(stderr, "norvane-cli stress: %s\n", e.what());
        return 1;
    }

    // Any fixed start serves: only the differences between beat times reach the output.
    const sc::LocalDateTime start = std::chrono::local_days { std::chrono::year { 2000 } / 1 / 1 };
    sc::StressAnalyzer analyzer(age, gender);
    // The analyser is started before the first beat and stopped after the last; Stop then delivers
    // the statistics for the whole run.
    analyzer.Start();
    for (const BeatLine& beat : beats) {
        // Rounds to the nearest tick, since a fraction held in a double may lie just below the
        // intended value and would lose a tick if cut off. 0.75 seconds become 7,500,000 ticks.
        sc::HR hr { start + std::chrono::round<sc::Ticks>(std::chrono::duration<double>(beat.seconds)), beat.bpm };
        // A beat that yields no point prints nothing, so there can be fewer output lines than
        // beats.
        if (auto point = analyzer.Add(hr))
            std::printf("%s\n", nv::Format("{0:F3} {1} {2}", point->ElapsedSeconds, point->Bpm, point->Level).c_str());
    }

    auto stats = analyzer.Stop();
    // Too few beats counts as a valid result: the command explains it on standard output and exits
    // with 0.
    if (!stats) {
        std::printf("%s\n",
            nv::Format("fewer than eight beats ({0} read): no stress points", static_cast<int64_t>(beats.size()))
                .c_str());
        return 0;
    }
    std::printf("%s\n",
        nv::Format("{0} stress points, resting heart rate {1} bpm ({2}, age {3})", stats->Count(), stats->RHR,
            stats->Gender, stats->Age)
            .c_str());
    std::printf("%s\n", nv::Format("Relax {0:F2} %", stats->RelaxPercent()).c_str());
    std::printf("%s\n", nv::Format("Lo {0:F2} %", stats->LoPercent()).c_str());
    std::printf("%s\n", nv::Format("Mid {0:F2} %", stats->MidPercent()).c_str());
    std::printf("%s\n", nv::Format("Hi {0:F2} %", stats->HiPercent()).c_str());
    return 0;
}

const nv::cli::Registrar REGISTRAR({ "stress", "run beats from standard input through the stress analyser", USAGE,
    nv::cli::Check<ParseStress>, RunStress });

} // namespace
