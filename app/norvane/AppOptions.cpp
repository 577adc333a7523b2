/*
 * Turns the program's arguments into an options value or a message saying what is wrong with them.
 * Parse walks the list once; each branch fetches its value through a shared helper that accepts
 * both "--flag value" and "--flag=value", and the numeric values go through the strict readers at
 * the top. The first error ends the walk and leaves the options read so far in the result, so a
 * caller has to look at the error before using them. When an option is repeated the last value
 * wins, except for permissions, which accumulate. The help text is written by hand and must be
 * kept in step with the branches.
 */
#include "app/norvane/AppOptions.h"

#include "platform/services/AppLanguage.h"

#include <algorithm>
#include <charconv>

namespace nv {
namespace {

// Succeeds only if the whole string is one decimal number that fits a long. Empty text, a leading
// space or plus sign, and overflow all fail. "12px" fails because reading stops before "px", yet
// out already holds 12 by then, so callers must not use out after a false result.
bool ParseInt(const std::string& s, long& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first x, in either case: "800x1200" gives 800 and 1200, while "540x960x2" fails
// because "960x2" is not a number. w and h are written only on success, so a refused size leaves
// the caller's values alone.
bool ParseSize(const std::string& s, int& w, int& h)
{
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    long lw = 0, lh = 0;
    if (!ParseInt(s.substr(0, x), lw) || !ParseInt(s.substr(x + 1), lh))
        return false;
    // Checked while the values are still long, so the casts to int below cannot lose anything; the
    // lower bounds also shut out zero and negative sizes. The error text in Parse repeats these
    // limits.
    if (lw < 90 || lh < 160 || lw > 8192 || lh > 8192)
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

} // namespace

// The defaults for size and headless frames are spelled out here but set in AppOptions, and the
// permission kinds are listed again in Parse; a change to one needs the other.
std::string AppOptions::Usage()
{
    return "usage: norvane [options]\n"
           "  --size WxH         window or picture size in pixels (default 540x960)\n"
           "  --data-dir DIR     persistent data folder (default $XDG_DATA_HOME/norvane)\n"
           "  --assets DIR       asset folder (default: the build's assets)\n"
           "  --lang LANG        language: a locale (ja_JP) or a column name (japanese), one of\n"
           "                     ja japanese, en english, zh_CN chinesesimplified, zh_TW chinesetraditional,\n"
           "                     ko korean, fr french, de german, it italian, es spanish, ru russian,\n"
           "                     id indonesian, vi vietnamese, ms malay, th thai; the region of a locale\n"
           "                     (en_US, en_GB) chooses the first units of weight and height\n"
           "  --server URL       account server base address\n"
           "  --ca-file FILE     CA bundle that signs the account server's certificate\n"
           "  --headless         no window: frames of 1/60 s drawn offscreen, as fast as possible\n"
           "  --frames N         stop after N frames (headless default: 60)\n"
           "  --screenshot FILE  write the last frame as PNG\n"
           "  --scene NAME       start this scene instead of the application\n"
           "  --script FILE      drive the application with a script\n"
           "  --stress-check on|off  offer the stress check on the top screen (kept as a preference)\n"
           "  --theme light|dark|system  colours for this run (else the settings menu's choice)\n"
           "  --permission KIND=missing|refused  withhold a permission (READ_PHONE_STATE, READ_CALL_LOG,\n"
           "                     RECEIVE_SMS, READ_CONTACTS, NOTIFICATION_LISTENER, COARSE_LOCATION): asking\n"
           "                     grants it (missing) or not (refused); repeatable\n"
           "  --log              echo the debug log to standard error\n"
           "  --log-health       let log lines show health figures and mail addresses (*** otherwise)\n"
           "  --frame-stats      print frame count and frame times against the 16.7 ms budget at exit\n"
           "  --version          print the version\n"
           "  --help             print this help\n";
}

// Checks only the form of the values. Folders, files, the server address and the scene name are
// stored as given, and a wrong one shows up when the application uses it.
AppOptions::Result AppOptions::Parse(const std::vector<std::string>& args)
{
    Result r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        // A copy, because an inline value is cut off it below while args[i] keeps the full text.
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // --flag=value as well as --flag value
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            // Only the first equals sign splits, so "--permission=RECEIVE_SMS=missing" yields the
            // value "RECEIVE_SMS=missing". The value must be taken before arg is shortened.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        // Without an inline value this takes the following argument and advances i, so the loop
        // does not read that argument as an option. "--scene=" counts as having a value, an empty
        // one. On failure the error is already set and the branch just returns.
        const auto next = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Makes "--headless=1" an error instead of silently dropping the "1".
        const auto flagOnly = [&] {
            if (hasInlineValue)
                r.error = arg + " takes no value";
            return !hasInlineValue;
        };

        std::string v;
        if (arg == "--size") {
            if (!next(v))
                return r;
            if (!ParseSize(v, o.width, o.height)) {
                r.error = "--size wants WIDTHxHEIGHT between 90x160 and 8192x8192, not \"" + v + "\"";
                return r;
            }
        } else if (arg == "--data-dir") {
            if (!next(o.dataDir))
                return r;
        } else if (arg == "--assets") {
            if (!next(o.assetDir))
                return r;
        } else if (arg == "--lang") {
            if (!next(o.lang))
                return r;
            if (!AppLanguage::IsKnown(o.lang)) {
                r.error = "--lang wants one of " + AppLanguage::KnownList() + " (or a locale such as ja_JP), not \""
                    + o.lang + "\"";
                return r;
            }
        } else if (arg == "--server") {
            if (!next(o.server))
                return r;
        } else if (arg == "--ca-file") {
            if (!next(o.caFile))
                return r;
        } else if (arg == "--headless") {
            if (!flagOnly())
                return r;
            o.headless = true;
        } else if (arg == "--frames") {
            if (!next(v))
                return r;
            long n = 0;
            if (!ParseInt(v, n) || n < 1) {
                r.error = "--frames wants a whole number of 1 or more, not \"" + v + "\"";
                return r;
            }
            // Left unset when the option is absent, which lets Application::Run tell "no limit
            // given" from a number and apply the headless default itself.
            o.frames = n;
        } else if (arg == "--screenshot") {
            if (!next(o.screenshot))
                return r;
        } else if (arg == "--scene") {
            if (!next(o.scene))
                return r;
        } else if (arg == "--script") {
            if (!next(o.script))
                return r;
        } else if (arg == "--stress-check") {
            if (!next(v))
                return r;
            if (v != "on" && v != "off") {
                r.error = "--stress-check wants on or off, not \"" + v + "\"";
                return r;
            }
            // Three states matter: unset leaves the stored preference untouched, while on and off
            // both overwrite it in Application::ApplySettings.
            o.stressCheck = v == "on";
        } else if (arg == "--theme") {
            if (!next(v))
                return r;
            // An unknown word comes back as an empty optional, which is otherwise the state for
            // "not given"; hence the error right after.
            o.theme = ParseThemeChoice(v);
            if (!o.theme) {
                r.error = "--theme wants light, dark or system, not \"" + v + "\"";
                return r;
            }
        } else if (arg == "--permission") {
            if (!next(v))
                return r;
            // These names must match what Application::ApplySettings can look up:
            // NOTIFICATION_LISTENER or the text of a PermissionChecker kind. A name added only
            // here would find no match there and be withheld under a null name.
            static const std::vector<std::string> KINDS = { "COARSE_LOCATION", "READ_PHONE_STATE", "READ_CALL_LOG",
                "RECEIVE_SMS", "READ_CONTACTS", "NOTIFICATION_LISTENER" };
            // Without an equals sign the whole text becomes the kind and the answer is empty,
            // which the test below refuses.
            const size_t eq = v.find('=');
            const std::string kind = v.substr(0, eq);
            const std::string answer = eq == std::string::npos ? "" : v.substr(eq + 1);
            if (std::find(KINDS.begin(), KINDS.end(), kind) == KINDS.end() || (answer != "missing" && answer != "refused")) {
                r.error = "--permission wants KIND=missing or KIND=refused, not \"" + v + "\"";
                return r;
            }
            // "missing" is stored as refused = false, meaning that asking will grant it. Repeated
            // kinds are all kept, in the order given.
            o.permissions.push_back({ kind, answer == "refused" });
        } else if (arg == "--log") {
            if (!flagOnly())
                return r;
            o.log = true;
        } else if (arg == "--log-health") {
            if (!flagOnly())
                return r;
            o.logHealth = true;
        } else if (arg == "--frame-stats") {
            if (!flagOnly())
                return r;
            o.frameStats = true;
        } else if (arg == "--help" || arg == "-h") {
            // Does not end the walk, so a bad argument after --help still produces an error.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else {
            // Quotes args[i] rather than arg, so an inline value is shown as typed. Arguments
            // without dashes land here too, as the program takes no positional ones.
            r.error = "unknown option \"" + args[i] + "\"";
            return r;
        }
    }
    // Reached only with the error still empty, which is the sign of success; an empty argument
    // list gives the defaults.
    return r;
}

} // namespace nv
