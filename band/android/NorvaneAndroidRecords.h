#pragma once

#include "band/BandRecords.h"
#include "band/SettingRecords.h"
#include "platform/json/JsonRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the Android band plug-in exchanges as text: JSON transfer records (enumerations by name),
// bare JSON arrays and "name,address,rssi" device strings. Readers answer none for malformed
// text and log one warning; they never throw.
namespace nv::band {

// Reads a bare JSON array as the Items of a wrapper record, as the plug-in's arrays are read.
struct JsonArrayHelper {
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
        static constexpr auto JsonFields() { return std::tuple { JsonField("Items", &Wrapper::Items) }; }
    };

    // The elements; none for none and for malformed text (one warning naming `what`). The text
    // must be an array of its own: spliced into the wrapper unparsed, a text such as
    // `[],"Items":[...]` would pass for one.
    template <class T>
    static std::optional<std::vector<T>> FromJson(const std::optional<std::string>& json, std::string_view what)
    {
        if (!json)
            return std::nullopt;
        nlohmann::ordered_json items = Json::Parse(*json);
        if (!items.is_array()) {
            WarnMalformed(what, *json);
            return std::nullopt;
        }
        nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
        wrapper["Items"] = std::move(items);
        auto read = Json::FromValue<Wrapper<T>>(wrapper);
        if (!read) {
            WarnMalformed(what, *json);
            return std::nullopt;
        }
        return std::move(read->Items);
    }

    static void WarnMalformed(std::string_view what, std::string_view json);
};

struct HeartDataAndroid {
    std::string heartStatus; // a HeartData::HeartStatus name
    int data = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("heartStatus", &HeartDataAndroid::heartStatus),
            JsonField("data", &HeartDataAndroid::data) };
    }
};

struct BpDataAndroid {
    std::string status; // a BpData::BPDetectStatus name
    int progress = 0;
    int highPressure = 0;
    int lowPressure = 0;
    bool isHaveProgress = false;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("status", &BpDataAndroid::status),
            JsonField("progress", &BpDataAndroid::progress), JsonField("highPressure", &BpDataAndroid::highPressure),
            JsonField("lowPressure", &BpDataAndroid::lowPressure),
            JsonField("isHaveProgress", &BpDataAndroid::isHaveProgress) };
    }
};

struct CustomSettingDataAndroid {
    std::string status; // ECustomStatus name; the rest EFunctionStatus names
    bool is24Hour = false;
    std::string metricSystem, autoHeartDetect, autoBpDetect, sportOverRemain, voiceBpHeart, findPhoneUi,
        secondsWatch, lowSpo2hRemain, skin, autoIncall;
    int skinLevel = 0;
    static constexpr auto JsonFields()
    {
        using R = CustomSettingDataAndroid;
        return std::tuple { JsonField("status", &R::status), JsonField("is24Hour", &R::is24Hour),
            JsonField("metricSystem", &R::metricSystem), JsonField("autoHeartDetect", &R::autoHeartDetect),
            JsonField("autoBpDetect", &R::autoBpDetect), JsonField("sportOverRemain", &R::sportOverRemain),
            JsonField("voiceBpHeart", &R::voiceBpHeart), JsonField("findPhoneUi", &R::findPhoneUi),
            JsonField("secondsWatch", &R::secondsWatch), JsonField("lowSpo2hRemain", &R::lowSpo2hRemain),
            JsonField("skin", &R::skin), JsonField("autoIncall", &R::autoIncall),
            JsonField("skinLevel", &R::skinLevel) };
    }
};

// Written: the five switches as booleans, the seven statuses by name.
struct CustomSettingAndroid {
    bool isHaveMetricSystem = false, isMetricSystem = false, is24Hour = false, isOpenAutoHeartDetect = false,
         isOpenAutoBpDetect = false;
    std::string isOpenSportRemain, isOpenVoiceBpHeart, isOpenFindPhoneUI, isOpenStopWatch, isOpenSpo2hLowRemind,
        isOpenWearDetectSkin, isOpenAutoInCall;

    CustomSettingAndroid() = default;
    explicit CustomSettingAndroid(const CustomSetting& setting);

    static constexpr auto JsonFields()
    {
        using R = CustomSettingAndroid;
        return std::tuple { JsonField("isHaveMetricSystem", &R::isHaveMetricSystem),
            JsonField("isMetricSystem", &R::isMetricSystem), JsonField("is24Hour", &R::is24Hour),
            JsonField("isOpenAutoHeartDetect", &R::isOpenAutoHeartDetect),
            JsonField("isOpenAutoBpDetect", &R::isOpenAutoBpDetect),
            JsonField("isOpenSportRemain", &R::isOpenSportRemain),
            JsonField("isOpenVoiceBpHeart", &R::isOpenVoiceBpHeart),
            JsonField("isOpenFindPhoneUI", &R::isOpenFindPhoneUI), JsonField("isOpenStopWatch", &R::isOpenStopWatch),
            JsonField("isOpenSpo2hLowRemind", &R::isOpenSpo2hLowRemind),
            JsonField("isOpenWearDetectSkin", &R::isOpenWearDetectSkin),
            JsonField("isOpenAutoInCall", &R::isOpenAutoInCall) };
    }
};

// Read and written: the sixteen switches by name.
struct FunctionSocailMsgDataAndroid {
    std::string phone, msg, wechat, qq, sina, facebook, twitter, flickr, Linkin, whats, line, instagram, snapchat,
        skype, gmail, other;

    FunctionSocailMsgDataAndroid() = default;
    explicit FunctionSocailMsgDataAndroid(const FunctionSocailMsgData& data);

    static constexpr auto JsonFields()
    {
        using R = FunctionSocailMsgDataAndroid;
        return std::tuple { JsonField("phone", &R::phone), JsonField("msg", &R::msg),
            JsonField("wechat", &R::wechat), JsonField("qq", &R::qq), JsonField("sina", &R::sina),
            JsonField("facebook", &R::facebook), JsonField("twitter", &R::twitter), JsonField("flickr", &R::flickr),
            JsonField("Linkin", &R::Linkin), JsonField("whats", &R::whats), JsonField("line", &R::line),
            JsonField("instagram", &R::instagram), JsonField("snapchat", &R::snapchat),
            JsonField("skype", &R::skype), JsonField("gmail", &R::gmail), JsonField("other", &R::other) };
    }
};

struct NightTurnWristeDataAndroid {
    std::string OprateStauts; // an ENightTurnWristeStatus name
    bool isSupportCustomSettingTime = false;
    bool nightTureWirsteStatusOpen = false;
    TimeData startTime;
    TimeData endTime;
    int level = 0;
    int defaultLevel = 0;
    static constexpr auto JsonFields()
    {
        using R = NightTurnWristeDataAndroid;
        return std::tuple { JsonField("OprateStauts", &R::OprateStauts),
            JsonField("isSupportCustomSettingTime", &R::isSupportCustomSettingTime),
            JsonField("nightTureWirsteStatusOpen", &R::nightTureWirsteStatusOpen),
            JsonField("startTime", &R::startTime), JsonField("endTime", &R::endTime), JsonField("level", &R::level),
            JsonField("defaultLevel", &R::defaultLevel) };
    }
};

// The readers of the plug-in's results. An enumerator name that names no enumerator takes the
// record's default with one warning and keeps the rest of the record; a decimal number is taken
// as that value.
std::optional<std::vector<OriginData>> ReadOriginDataList(const std::optional<std::string>& json);
std::optional<std::vector<SleepData>> ReadSleepDataList(const std::optional<std::string>& json);
std::optional<std::vector<HeartData>> ReadHeartDataList(const std::optional<std::string>& json);
std::optional<std::vector<BpData>> ReadBpDataList(const std::optional<std::string>& json);
std::shared_ptr<CustomSettingData> ReadCustomSettingData(const std::optional<std::string>& json);
std::shared_ptr<FunctionSocailMsgData> ReadSettingSocialMsg(const std::optional<std::string>& json);
std::shared_ptr<NightTurnWristeData> ReadNightTurnWristData(const std::optional<std::string>& json);
// "name,address,rssi" for each band; a string without exactly three fields or with an rssi that
// is not a decimal number is skipped with a warning. None for none.
std::optional<std::vector<DeviceInfo>> ReadDevices(const std::optional<std::vector<std::string>>& devices);

// The texts the bridge passes to the plug-in.
std::string WriteCustomSettingJson(const CustomSetting& setting);
std::string WriteSettingSocialMsgJson(const FunctionSocailMsgData& data);
std::string WriteNightTurnWristJson(const NightTurnWristSetting& setting);

} // namespace nv::band
