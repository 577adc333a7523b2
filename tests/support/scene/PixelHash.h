#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nv {
class Texture;
}

namespace nv::test {

// A fingerprint of a texture's size and every byte of its pixels (FNV-1a), for tables of
// pictures that must not change by a single pixel.
std::uint64_t PixelHash(const Texture& texture);

// A test failure for each name whose picture is missing or has another fingerprint than the
// table's, and for a table that does not list every name.
void ExpectPixelHashes(const std::vector<std::string_view>& names,
    const std::function<std::shared_ptr<Texture>(std::string_view)>& draw,
    const std::map<std::string, std::uint64_t>& expected);

} // namespace nv::test
