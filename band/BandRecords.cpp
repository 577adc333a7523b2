/*
 * Gives the band's records and status values their text forms. Each status enum has one table of
 * value and name pairs, which ToString reads in one direction and TryParse in the other.
 */
#include "band/BandRecords.h"

#include "band/EnumNames.h"
#include "platform/Format.h"

namespace nv::band {
namespace {

using detail::EnumName;
using HeartStatus = HeartData::HeartStatus;
using BPDetectStatus = BpData::BPDetectStatus;

// A new enumerator needs a row here, as both conversions look nowhere else.
constexpr EnumName<HeartStatus> NAMES_HeartStatus[] = {
    { HeartStatus::STATE_INIT, "STATE_INIT" },
    { HeartStatus::STATE_HEART_BUSY, "STATE_HEART_BUSY" },
    { HeartStatus::STATE_HEART_DETECT, "STATE_HEART_DETECT" },
    { HeartStatus::STATE_HEART_WEAR_ERROR, "STATE_HEART_WEAR_ERROR" },
    { HeartStatus::STATE_HEART_NORMAL, "STATE_HEART_NORMAL" },
};

constexpr EnumName<BPDetectStatus> NAMES_BPDetectStatus[] = {
    { BPDetectStatus::STATE_BP_BUSY, "STATE_BP_BUSY" },
    { BPDetectStatus::STATE_BP_NORMAL, "STATE_BP_NORMAL" },
};

} // namespace

// A band "B1" at "00:01:02:03:04:00" with rssi -60 gives "B1,00:01:02:03:04:00,-60". Commas within
// the name are not escaped.
std::string DeviceInfo::ToString() const { return Format("{0},{1},{2}", name, address, rssi); }

std::string ToString(HeartStatus value) { return detail::NameOf(NAMES_HeartStatus, value); }
std::string ToString(BPDetectStatus value) { return detail::NameOf(NAMES_BPDetectStatus, value); }
bool TryParse(std::string_view name, HeartStatus& out) { return detail::ParseName(NAMES_HeartStatus, name, out); }
bool TryParse(std::string_view name, BPDetectStatus& out)
{
    return detail::ParseName(NAMES_BPDetectStatus, name, out);
}

} // namespace nv::band
