// Feeds arbitrary bytes to the readers of the band records' enumerator names. A name is read
// exactly as ToString writes it or not at all, leaving the value untouched; the first four bytes
// as a number go through ToString of every enumeration, the error flags included.
#include "band/BandRecords.h"
#include "band/Norvane.h"
#include "band/NorvaneTypes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

template <typename E>
void Check(std::string_view text, int32_t number)
{
    using nv::band::ToString;
    using nv::band::TryParse;
    using nv::ToString;
    using nv::TryParse;
    const E sentinel = static_cast<E>(number);
    E value = sentinel;
    if (TryParse(text, value)) {
        if (ToString(value) != text)
            std::abort();
    } else if (value != sentinel) {
        std::abort();
    }
    const std::string written = ToString(sentinel);
    E again {};
    // A name read back names the same value; a number (no name) is not read at all.
    if (TryParse(written, again) && again != sentinel)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t number = 0;
    std::memcpy(&number, data, size < sizeof number ? size : sizeof number);
    Check<nv::band::HeartData::HeartStatus>(text, number);
    Check<nv::band::BpData::BPDetectStatus>(text, number);
    Check<nv::band::EFunctionStatus>(text, number);
    Check<nv::band::ECustomStatus>(text, number);
    Check<nv::band::ENightTurnWristeStatus>(text, number);
    Check<nv::band::ESocailMsg>(text, number);
    Check<nv::band::LANGUAGE>(text, number);
    Check<nv::band::CHECK_AND_UPDATE_FIRM_STATE>(text, number);
    Check<nv::Norvane::STATE>(text, number);
    (void)nv::ToString(static_cast<nv::Norvane::ERROR>(number));
    return 0;
}
