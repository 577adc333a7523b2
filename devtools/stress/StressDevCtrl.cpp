/*
 * Turns typed shares and level letters into drawings on the stress measurement page, and fills the
 * store with generated checks. ShowPie and LayBoxes parse their input, keep the result in a member
 * and go through Request, which opens the page and leaves the action pending. Update counts the
 * frames the page has been active, and RunPending carries the action out once there are enough.
 * FillHistory stands apart: it writes to the store at once and then opens the history page. The
 * static helpers touch no members, so they can be used without a scene.
 */
#include "devtools/stress/StressDevCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/StressBoxController.h"
#include "stress/screens/StressCheckHistory.h"
#include "ui/frame/Main.h"
#include "ui/localization/StringTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <random>

namespace nv {

using STATE = HeartBeatMeasurementCtrl::STATE;

// Scales by the sum, so only the proportions matter: "1 2 3 4" gives 10, 20, 30 and 40 percent.
std::optional<PieGraphController::PieStats> StressDevCtrl::ParseShares(std::string_view text)
{
    std::vector<double> shares;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == ',' || c == '/' || c == '\t') {
            ++at;
            continue;
        }
        double value = 0;
        // from_chars skips no blanks itself, hence the separator step above. When it succeeds it
        // has consumed at least one character, so the loop always moves on. It also reads "inf"
        // and "nan" as numbers, which is why the value must be finite.
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (ec != std::errc() || !std::isfinite(value) || value < 0)
            return std::nullopt;
        shares.push_back(value);
        at = static_cast<size_t>(end - text.data());
    }
    if (shares.size() != 4)
        return std::nullopt;
    // Four zeros pass the loop, and without this test they would be divided by zero.
    const double sum = shares[0] + shares[1] + shares[2] + shares[3];
    if (!(sum > 0))
        return std::nullopt;
    PieGraphController::PieStats stats;
    stats.RelaxPercent = shares[0] * 100 / sum;
    stats.LoPercent = shares[1] * 100 / sum;
    stats.MidPercent = shares[2] * 100 / sum;
    stats.HiPercent = shares[3] * 100 / sum;
    return stats;
}

std::optional<std::vector<StressDevCtrl::StressLevel>> StressDevCtrl::ParseLevels(std::string_view text)
{
    std::vector<StressLevel> levels;
    for (const char c : text) {
        // The cast matters because toupper is undefined for a negative char, which a byte of
        // non-ASCII text can be.
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'R':
            levels.push_back(StressLevel::Relax);
            break;
        case 'L':
            levels.push_back(StressLevel::Lo);
            break;
        case 'M':
            levels.push_back(StressLevel::Mid);
            break;
        case 'H':
            levels.push_back(StressLevel::Hi);
            break;
        case ' ':
        case ',':
        case '\t':
            break;
        default:
            return std::nullopt;
        }
    }
    if (levels.empty())
        return std::nullopt;
    return levels;
}

// Each beat follows the last by 60 / bpm seconds: the first comes out at 63 bpm, so the second
// falls at about 0.95 s. The two sines move the rate by at most 6.5 around 61.5, so the divisor
// never comes near zero.
std::vector<StressDevCtrl::Beat> StressDevCtrl::BeatsFor(size_t pointCount, int measurementLength)
{
    const size_t count = pointCount + BEATS_BEFORE_FIRST_POINT;
    std::vector<Beat> beats;
    beats.reserve(count);
    float time = 0;
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i);
        // A resting rate that drifts between about 55 and 68 bpm, inside the graph's first range.
        const int bpm = static_cast<int>(std::lround(61.5f + 4.5f * std::sin(x * 0.45f) + 2.0f * std::sin(x * 1.7f + 1)));
        beats.push_back({ time, bpm });
        time += 60.0f / static_cast<float>(bpm);
    }
    const float last = beats.back().time;
    // Keeps the last second free. With a length of 90 and a last beat at 100 s, every time is
    // multiplied by 0.89; the bpm values stay as they were.
    const float room = static_cast<float>(measurementLength) - 1;
    if (last > room && last > 0)
        for (Beat& b : beats)
            b.time *= room / last;
    return beats;
}

// The fixed seed gives the same gaps each time, counted from the first day of the first month.
// Runs within one month therefore repeat the same checks and only add later ones, while a new
// month moves the starting day. With six months and a `now` in June, the series starts on 1
// January; a count below one is taken as one.
std::vector<NorvaneDB::StressCheckHistoryData> StressDevCtrl::GenerateHistory(DateTime now, int months)
{
    std::vector<NorvaneDB::StressCheckHistoryData> checks;
    std::mt19937 random(15);
    std::uniform_int_distribution<int> gap(1, 3), hour(7, 22), minute(0, 59), noise(-110, 110);
    DateTime day = DateTime(now.Year(), now.Month(), 1).AddMonths(1 - std::max(1, months));
    for (int n = 0; day <= now; ++n) {
        const DateTime at = day.AddHours(hour(random)).AddMinutes(minute(random));
        // A slow swing over the weeks with day-to-day noise, inside the stored range.
        const int value = std::clamp(560 + static_cast<int>(150 * std::sin(n * 0.35)) + noise(random), 250, 1000);
        // `day` is a midnight, so a check drawn for today can still lie later than `now`.
        if (at <= now)
            checks.push_back({ at, value });
        day = day.AddDays(gap(random));
    }
    return checks;
}

std::vector<NorvaneDB::StressCheckBeat> StressDevCtrl::GenerateBeats(DateTime checkTime)
{
    // 90 s of a resting rate that breathes a few beats a minute up and down, seeded by the check.
    std::mt19937 random(static_cast<unsigned>(checkTime.Ticks() / TimeSpan::TICKS_PER_MINUTE));
    // Resting rate, swing and jitter together stay within 56 to 84 bpm, so the step to the next
    // beat is never longer than about 1.1 s.
    std::uniform_int_distribution<int> base(62, 78), jitter(-2, 2);
    const int rest = base(random);
    std::vector<NorvaneDB::StressCheckBeat> beats;
    for (float t = 0; t < 90.0f;) {
        const int bpm = rest + static_cast<int>(std::lround(4 * std::sin(t * 0.5))) + jitter(random);
        beats.push_back({ t, bpm, 4 });
        t += 60.0f / static_cast<float>(bpm);
    }
    return beats;
}

// Everything is looked up by name in the scene, so these names must match the objects the scene is
// built with. The click handlers hold a bare `this` and may only run while this component lives.
void StressDevCtrl::Awake()
{
    mMain = BindInScene<nv::Main>("Main");
    mMeasurement = BindInScene<HeartBeatMeasurementCtrl>("HeartBeatMeasurementCtrl");
    mHistory = BindInScene<nv::StressCheckHistory>("StressCheckHistory");
    mSharesInput = BindInScene<InputField>("SharesInput");
    mLevelsInput = BindInScene<InputField>("LevelsInput");
    mStatusText = BindInScene<Text>("StressDevStatusText");
    mSharesInput->SetText(DEFAULT_SHARES);
    mLevelsInput->SetText(DEFAULT_LEVELS);
    BindInScene<Button>("ShowPieButton")->OnClick = [this] { ShowPie(); };
    BindInScene<Button>("LayBoxesButton")->OnClick = [this] { LayBoxes(); };
    BindInScene<Button>("FillHistoryButton")->OnClick = [this] { FillHistory(); };
    BindInScene<Button>("OpenMeasurementButton")->OnClick = [this] { OpenMeasurement(); };
    SetStatus("Shares: relaxed low moderate high. Levels: R L M H.");
}

// A finished measurement that shows its pie counts as free, so one drawing can replace another.
bool StressDevCtrl::MeasurementBusy() const
{
    const STATE s = mMeasurement->GetState();
    return s != STATE::IDLE && s != STATE::SHOWING_PIE_GRAPH;
}

void StressDevCtrl::ShowPie()
{
    const auto shares = ParseShares(mSharesInput->GetText());
    if (!shares) {
        SetStatus("Give four shares, e.g. 15 45 30 10.");
        return;
    }
    // Kept in a member because the drawing may happen some frames after the click.
    mShares = *shares;
    Request(ACTION::PIE);
}

void StressDevCtrl::LayBoxes()
{
    auto levels = ParseLevels(mLevelsInput->GetText());
    if (!levels) {
        SetStatus("Give a series of the letters R, L, M and H.");
        return;
    }
    mLevels = std::move(*levels);
    Request(ACTION::BOXES);
}

void StressDevCtrl::OpenMeasurement()
{
    if (!mMeasurement->Owner().ActiveInHierarchy())
        mMain->Open(mMeasurement);
}

void StressDevCtrl::FillHistory()
{
    NorvaneDB* db = mMain->GetNorvaneDB();
    if (!db) {
        SetStatus("No band store in this scene.");
        return;
    }
    // Checks already stored at the same minute are not stored twice, so that pressing again or
    // a second run on the same folder keeps one of each.
    int added = 0;
    // No real month is 0, so the first check always loads its month. The checks come in date
    // order, so each month is read from the store once.
    int year = 0, month = 0;
    std::vector<NorvaneDB::StressCheckHistoryData> stored;
    for (const auto& check : GenerateHistory(Clock::Now(), HISTORY_MONTHS)) {
        if (check.mDateTime.Year() != year || check.mDateTime.Month() != month) {
            year = check.mDateTime.Year();
            month = check.mDateTime.Month();
            stored = db->GetStressCheckHistoryData(year, month);
        }
        // Time and value must both match for a check to count as known. The status then reports
        // only what was added, so pressing again at once gives 0.
        const bool known = std::any_of(stored.begin(), stored.end(),
            [&](const auto& s) { return s.mDateTime == check.mDateTime && s.mStressValue == check.mStressValue; });
        if (!known) {
            db->AddStressCheckHistoryData(check.mDateTime, check.mStressValue, GenerateBeats(check.mDateTime));
            ++added;
        }
    }
    SetStatus(Format("{0} generated checks stored over {1} months.", added, HISTORY_MONTHS));
    mMain->Open(mHistory);
}

// Only one action waits at a time; a newer request replaces it. If the page has been up long
// enough, the action runs within this call, otherwise from a later Update.
void StressDevCtrl::Request(ACTION action)
{
    if (MeasurementBusy()) {
        SetStatus("A measurement is running; stop it first.");
        return;
    }
    mPending = action;
    OpenMeasurement();
    RunPending();
}

void StressDevCtrl::Update(float dt)
{
    (void)dt;
    // Hiding the page sets the count back to 0, so a reopened page has to be shown for its frames
    // again.
    mFramesShown = mMeasurement->Owner().ActiveInHierarchy() ? mFramesShown + 1 : 0;
    RunPending();
}

void StressDevCtrl::RunPending()
{
    // The page resets its graph when it first starts: that frame must have passed.
    if (mPending == ACTION::NONE || mFramesShown < 2)
        return;
    const ACTION action = mPending;
    // Cleared before acting, so the action runs at most once. If a measurement has started since
    // the request, the action is dropped rather than kept for later.
    mPending = ACTION::NONE;
    if (MeasurementBusy())
        return;
    switch (action) {
    case ACTION::PIE:
        mMeasurement->ShowPie(mShares);
        SetStatus(Format("Pie of {0:F1} / {1:F1} / {2:F1} / {3:F1} %; its score is stored when the sweep ends.",
            mShares.RelaxPercent, mShares.LoPercent, mShares.MidPercent, mShares.HiPercent));
        break;
    case ACTION::BOXES:
        DrawBoxes();
        break;
    case ACTION::NONE:
        break;
    }
}

// Needs the page already laid out, as the points are placed with its graph metrics. Level i
// belongs to beat i + 7, and BeatsFor makes seven beats more than there are levels, so the index
// stays in range: 38 levels use beats 7 to 44 of 45.
void StressDevCtrl::DrawBoxes()
{
    HeartBeatMeasurementCtrl& m = *mMeasurement;
    const std::vector<Beat> beats = BeatsFor(mLevels.size(), m.GetMeasurementLength());
    // The graph as the page laid it for its first range, which holds every made-up beat.
    const HeartBeatGraphMetrics& metrics = m.GetGraphMetrics();
    std::vector<Vector2> points;
    points.reserve(beats.size());
    for (const Beat& b : beats)
        points.push_back(metrics.Position(b.time, b.bpm));
    m.lineRenderer->SetPoints(std::move(points));
    m.lineRenderer->SetVerticesDirty();

    StressBoxController& boxes = *m.stressBoxController;
    // Removes the boxes of an earlier series, which would otherwise stay among the new ones.
    boxes.ClearStressBoxes();
    for (size_t i = 0; i < mLevels.size(); ++i) {
        Quintrel::StressCheck::Stress point;
        point.Level = mLevels[i];
        point.Bpm = beats[i + BEATS_BEFORE_FIRST_POINT].bpm;
        point.ElapsedSeconds = beats[i + BEATS_BEFORE_FIRST_POINT].time;
        boxes.AddStressData(&point, beats[i + BEATS_BEFORE_FIRST_POINT].time);
    }
    // The read-outs as they stand at the last beat.
    m.bpmText->SetText(Format("{0}bpm", beats.back().bpm));
    // Whole seconds left, rounded down: a length of 90 with the last beat at 43.4 s shows 46.
    const int left = static_cast<int>(static_cast<float>(m.GetMeasurementLength()) - beats.back().time);
    m.lengthText->SetText(Format("{0} ", left) + StringTable::GetString("second"));
    SetStatus(Format("{0} boxes over {1} beats.", mLevels.size(), beats.size()));
}

void StressDevCtrl::SetStatus(std::string text) { mStatusText->SetText(std::move(text)); }

} // namespace nv
