// Building and writing one full upload body (2016 five-minute and 31 sleep records) against
// dumping the same content from a prebuilt nlohmann value.
#include "server/net/DataUploader.h"
#include "platform/Clock.h"
#include "platform/util/Util.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace nv;

constexpr int64_t START = 1700000000;

struct Input {
    NetworkMng::CredentialInfo identity { "client-key-client-key-client-k", "taro@example.com",
        std::string(64, 'c') };
    SaveData::Profile profile;
    std::vector<NorvaneDB::OriginData> origin;
    std::vector<NorvaneDB::SleepData> sleep;

    Input()
    {
        setenv("TZ", "Asia/Tokyo", 1);
        TimeZone::Reload();
        profile.name = "Taro";
        for (int i = 0; i < DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::OriginData r;
            r.mDateTime = Util::UnixTimeToDateTime(START + i * 300);
            r.mRateValue = 60 + i % 40;
            r.mStepValue = i % 130;
            r.mSportValue = i % 7;
            r.mHighValue = 120;
            r.mLowValue = 80;
            r.mCalValue = 1.25F + static_cast<float>(i % 10) / 10;
            r.mDisValue = 0.05F * static_cast<float>(i % 13);
            origin.push_back(r);
        }
        for (int i = 0; i < DataUploader::SLEEP_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::SleepData r;
            r.mDate = Util::UnixTimeToDateTime(START + i * 86400);
            r.mSleepQuality = 3;
            r.mWakeCount = 1;
            r.mDeepSleepTime = 120;
            r.mLowSleepTime = 240;
            r.mAllSleepTime = 360;
            r.mSleepLine = std::string(96, '1');
            r.mSleepDown = Util::UnixTimeToDateTime(START + i * 86400 - 3600);
            r.mSleepUp = Util::UnixTimeToDateTime(START + i * 86400 + 18000);
            sleep.push_back(r);
        }
    }
};

const Input& Data()
{
    static const Input input;
    return input;
}

void BM_BuildUploadBody(benchmark::State& state)
{
    const Input& in = Data();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string body
            = Json::Write(DataUploader::BuildAllDataSet(in.identity, "", in.profile, in.origin, in.sleep));
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildUploadBody)->Unit(benchmark::kMicrosecond);

void BM_RawJsonDump(benchmark::State& state)
{
    const Input& in = Data();
    // The same content, built once as a value.
    const nlohmann::ordered_json value
        = Json::ToValue(DataUploader::BuildAllDataSet(in.identity, "", in.profile, in.origin, in.sleep));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string body = value.dump();
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RawJsonDump)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
