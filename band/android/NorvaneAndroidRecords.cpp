/*
 * Converts between the application's band records and the JSON or comma-separated text of the
 * plug-in. Reading JSON takes up to two stages: the text is parsed into a transfer record whose
 * enumerations are still strings, then each string is resolved to an enumerator while the fields
 * are copied into the application's record. Origin and sleep lists need only the first stage.
 * Writing goes the other way, through a transfer record or, for the turn-wrist setting, through a
 * JSON object built field by field. No state is kept between calls, so the functions may be called
 * in any order.
 */
#include "band/android/NorvaneAndroidRecords.h"

#include "band/NVLog.h"

#include <charconv>
#include <cstdint>

namespace nv::band {
namespace {

// Long plug-in texts are cut in the log line; the start tells what was wrong.
constexpr size_t LOGGED_TEXT_MAX = 200;

// The limit counts bytes and leaves out the three dots: 200 bytes pass unchanged, 201 bytes come
// back as 203.
std::string Shortened(std::string_view text)
{
    if (text.size() <= LOGGED_TEXT_MAX)
        return std::string(text);
    return std::string(text.substr(0, LOGGED_TEXT_MAX)) + "...";
}

// True only if the whole text is one int32_t in base ten; a minus sign is accepted, a plus sign or
// a space is not. So "-67" gives -67, while "-67dB", "" and "3000000000" (out of range) are
// refused.
bool ParseDecimal(std::string_view text, int32_t& out)
{
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, out);
    // from_chars reports success even when it stops early, so `last` must also have reached the
    // end; without that test "12x" would pass as 12.
    return error == std::errc() && last == end && !text.empty();
}

// Strips plain spaces, not tabs or line breaks. The result is a view into the caller's text and
// must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The enumerator named by `name` (exactly, letter case included) or held as a decimal number;
// the record's default for a missing name, and with one warning for a name that names nothing.
template <class E>
E ByName(const std::string& name, E fallback, std::string_view key)
{
    if (name.empty())
        return fallback;
    // TryParse works on a copy, so `fallback` is still intact for the warning and the return at
    // the end.
    E value = fallback;
    if (TryParse(name, value))
        return value;
    // Numbers are tried only after the names, and without trimming: "2" is taken as 2, but " 2"
    // ends in the warning.
    int32_t number = 0;
    if (ParseDecimal(name, number))
        return static_cast<E>(number);
    NVLog::W("Unknown {0} name \"{1}\" from the band plug-in; {2} is taken", key, Shortened(name), ToString(fallback));
    return fallback;
}

// Gives the status fields one common default, UNSUPPORT. The key serves only to name the field in
// the warning.
EFunctionStatus Status(const std::string& name, std::string_view key)
{
    return ByName(name, EFunctionStatus::UNSUPPORT, key);
}

template <class R>
std::optional<R> ReadObject(const std::optional<std::string>& json, std::string_view what)
{
    // No text at all is an ordinary answer and gives no warning; only text that fails to parse
    // does. The caller gets nullopt in both cases.
    if (!json)
        return std::nullopt;
    // Logged before parsing and uncut, so the debug log holds the full text even when the warning
    // below shortens it.
    NVLog::D(*json);
    auto record = Json::Read<R>(*json);
    if (!record)
        JsonArrayHelper::WarnMalformed(what, *json);
    return record;
}

} // namespace

// Defined here so that the FromJson template in the header can warn without the header including
// NVLog.h. ReadObject shares it, which keeps the wording the same for arrays and objects.
void JsonArrayHelper::WarnMalformed(std::string_view what, std::string_view json)
{
    NVLog::W("Malformed {0} from the band plug-in, read as none: {1}", what, Shortened(json));
}

// The detection and unit switches are copied as they are; the statuses become text through
// ToString, so the JSON carries names instead of numbers.
CustomSettingAndroid::CustomSettingAndroid(const CustomSetting& setting)
    : isHaveMetricSystem(setting.isHaveMetricSystem)
    , isMetricSystem(setting.isMetricSystem)
    , is24Hour(setting.is24Hour)
    , isOpenAutoHeartDetect(setting.isOpenAutoHeartDetect)
    , isOpenAutoBpDetect(setting.isOpenAutoBpDetect)
    , isOpenSportRemain(ToString(setting.isOpenSportRemain))
    , isOpenVoiceBpHeart(ToString(setting.isOpenVoiceBpHeart))
    , isOpenFindPhoneUI(ToString(setting.isOpenFindPhoneUI))
    , isOpenStopWatch(ToString(setting.isOpenStopWatch))
    , isOpenSpo2hLowRemind(ToString(setting.isOpenSpo2hLowRemind))
    , isOpenWearDetectSkin(ToString(setting.isOpenWearDetectSkin))
    , isOpenAutoInCall(ToString(setting.isOpenAutoInCall))
{
}

// Counterpart of ReadSettingSocialMsg, which turns the same strings back into statuses. A new
// switch has to be added in both places and in JsonFields.
FunctionSocailMsgDataAndroid::FunctionSocailMsgDataAndroid(const FunctionSocailMsgData& data)
    : phone(ToString(data.phone))
    , msg(ToString(data.msg))
    , wechat(ToString(data.wechat))
    , qq(ToString(data.qq))
    , sina(ToString(data.sina))
    , facebook(ToString(data.facebook))
    , twitter(ToString(data.twitter))
    , flickr(ToString(data.flickr))
    , Linkin(ToString(data.Linkin))
    , whats(ToString(data.whats))
    , line(ToString(data.line))
    , instagram(ToString(data.instagram))
    , snapchat(ToString(data.snapchat))
    , skype(ToString(data.skype))
    , gmail(ToString(data.gmail))
    , other(ToString(data.other))
{
}

std::optional<std::vector<OriginData>> ReadOriginDataList(const std::optional<std::string>& json)
{
    return JsonArrayHelper::FromJson<OriginData>(json, "origin data list");
}

std::optional<std::vector<SleepData>> ReadSleepDataList(const std::optional<std::string>& json)
{
    return JsonArrayHelper::FromJson<SleepData>(json, "sleep data list");
}

std::optional<std::vector<HeartData>> ReadHeartDataList(const std::optional<std::string>& json)
{
    auto samples = JsonArrayHelper::FromJson<HeartDataAndroid>(json, "heart data list");
    if (!samples)
        return std::nullopt;
    // The result has one entry per sample, in the same order. An unknown heartStatus costs only a
    // warning and the default; the sample and its data stay.
    std::vector<HeartData> out;
    out.reserve(samples->size());
    for (const HeartDataAndroid& sample : *samples)
        out.push_back({ ByName(sample.heartStatus, HeartData::HeartStatus::STATE_INIT, "heartStatus"), sample.data });
    return out;
}

std::optional<std::vector<BpData>> ReadBpDataList(const std::optional<std::string>& json)
{
    auto samples = JsonArrayHelper::FromJson<BpDataAndroid>(json, "blood-pressure data list");
    if (!samples)
        return std::nullopt;
    std::vector<BpData> out;
    out.reserve(samples->size());
    // The braces fill BpData by position, so the order here must follow the order of its members.
    // A status that names nothing becomes STATE_BP_BUSY and the pressures are kept.
    for (const BpDataAndroid& sample : *samples)
        out.push_back({ ByName(sample.status, BpData::BPDetectStatus::STATE_BP_BUSY, "status"), sample.progress,
            sample.highPressure, sample.lowPressure, sample.isHaveProgress });
    return out;
}

std::shared_ptr<CustomSettingData> ReadCustomSettingData(const std::optional<std::string>& json)
{
    // Absent and malformed text both end as nullptr, so callers have to test the pointer before
    // using the record.
    auto read = ReadObject<CustomSettingDataAndroid>(json, "custom setting data");
    if (!read)
        return nullptr;
    auto data = std::make_shared<CustomSettingData>();
    // The overall status falls back to FAIL, so a text that lacks it does not pass for a success.
    // The fields below fall back to UNSUPPORT instead.
    data->status = ByName(read->status, ECustomStatus::FAIL, "status");
    data->is24Hour = read->is24Hour;
    data->metricSystem = Status(read->metricSystem, "metricSystem");
    data->autoHeartDetect = Status(read->autoHeartDetect, "autoHeartDetect");
    data->autoBpDetect = Status(read->autoBpDetect, "autoBpDetect");
    data->sportOverRemain = Status(read->sportOverRemain, "sportOverRemain");
    data->voiceBpHeart = Status(read->voiceBpHeart, "voiceBpHeart");
    data->findPhoneUi = Status(read->findPhoneUi, "findPhoneUi");
    data->secondsWatch = Status(read->secondsWatch, "secondsWatch");
    data->lowSpo2hRemain = Status(read->lowSpo2hRemain, "lowSpo2hRemain");
    data->skin = Status(read->skin, "skin");
    data->autoIncall = Status(read->autoIncall, "autoIncall");
    data->skinLevel = read->skinLevel;
    return data;
}

std::shared_ptr<FunctionSocailMsgData> ReadSettingSocialMsg(const std::optional<std::string>& json)
{
    // The same transfer record is used for writing, so the field names match in both directions.
    auto read = ReadObject<FunctionSocailMsgDataAndroid>(json, "social message settings");
    if (!read)
        return nullptr;
    auto data = std::make_shared<FunctionSocailMsgData>();
    data->phone = Status(read->phone, "phone");
    data->msg = Status(read->msg, "msg");
    data->wechat = Status(read->wechat, "wechat");
    data->qq = Status(read->qq, "qq");
    data->sina = Status(read->sina, "sina");
    data->facebook = Status(read->facebook, "facebook");
    data->twitter = Status(read->twitter, "twitter");
    data->flickr = Status(read->flickr, "flickr");
    data->Linkin = Status(read->Linkin, "Linkin");
    data->whats = Status(read->whats, "whats");
    data->line = Status(read->line, "line");
    data->instagram = Status(read->instagram, "instagram");
    data->snapchat = Status(read->snapchat, "snapchat");
    data->skype = Status(read->skype, "skype");
    data->gmail = Status(read->gmail, "gmail");
    data->other = Status(read->other, "other");
    return data;
}

std::shared_ptr<NightTurnWristeData> ReadNightTurnWristData(const std::optional<std::string>& json)
{
    auto read = ReadObject<NightTurnWristeDataAndroid>(json, "turn-wrist data");
    if (!read)
        return nullptr;
    auto data = std::make_shared<NightTurnWristeData>();
    // A missing or unknown value reads as SUCCESS here, unlike the FAIL of the custom setting
    // data.
    data->OprateStauts = ByName(read->OprateStauts, ENightTurnWristeStatus::SUCCESS, "OprateStauts");
    data->isSupportCustomSettingTime = read->isSupportCustomSettingTime;
    data->nightTureWirsteStatusOpen = read->nightTureWirsteStatusOpen;
    // Each time is copied into an object of its own, since `read` ends with this function. Both
    // pointers are therefore set in every record returned.
    data->startTime = std::make_shared<TimeData>(read->startTime);
    data->endTime = std::make_shared<TimeData>(read->endTime);
    data->level = read->level;
    data->defaultLevel = read->defaultLevel;
    return data;
}

std::optional<std::vector<DeviceInfo>> ReadDevices(const std::optional<std::vector<std::string>>& devices)
{
    if (!devices)
        return std::nullopt;
    std::vector<DeviceInfo> out;
    out.reserve(devices->size());
    // Take "Band,00:01:02:03:04:05, -67": the commas are at 4 and 22, so the name is the first 4
    // characters, the address the 17 from position 5, and " -67" is trimmed and parsed to -67.
    for (const std::string& text : *devices) {
        const size_t first = text.find(',');
        // Without a first comma `second` becomes npos as well, so one test below covers texts with
        // no comma and with one.
        const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
        int32_t rssi = 0;
        // The npos test must come first, because npos + 1 wraps to 0. A third comma is refused, so
        // a device name that contains a comma is skipped too. If the text ends at the second
        // comma, the rest is empty and ParseDecimal refuses it.
        if (second == std::string::npos || text.find(',', second + 1) != std::string::npos
            || !ParseDecimal(Trimmed(std::string_view(text).substr(second + 1)), rssi)) {
            NVLog::W("Device \"{0}\" from the band plug-in is not name,address,rssi; skipped", Shortened(text));
            // Only this entry is dropped, so the result can be shorter than the input, or empty,
            // without being none.
            continue;
        }
        out.push_back({ text.substr(0, first), text.substr(first + 1, second - first - 1), rssi });
    }
    return out;
}

std::string WriteCustomSettingJson(const CustomSetting& setting) { return Json::Write(CustomSettingAndroid(setting)); }

std::string WriteSettingSocialMsgJson(const FunctionSocailMsgData& data)
{
    return Json::Write(FunctionSocailMsgDataAndroid(data));
}

std::string WriteNightTurnWristJson(const NightTurnWristSetting& setting)
{
    // The record holds its times by reference; the plug-in wants them as nested objects.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // An ordered_json writes its keys in the order they are added here.
    json["isOpen"] = setting.isOpen;
    // A time that is not set is written as a default TimeData, so the key is present and is never
    // a JSON null.
    json["startTime"] = setting.startTime ? Json::ToValue(*setting.startTime) : Json::ToValue(TimeData());
    json["endTime"] = setting.endTime ? Json::ToValue(*setting.endTime) : Json::ToValue(TimeData());
    json["level"] = setting.level;
    return json.dump();
}

} // namespace nv::band
