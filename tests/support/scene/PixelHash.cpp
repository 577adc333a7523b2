/*
 * Reduces a texture to one 64-bit number and checks a list of named drawings against a table of
 * such numbers. A name that fails is printed with its current hash in hexadecimal.
 */
#include "tests/support/scene/PixelHash.h"

#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace nv::test {

std::uint64_t PixelHash(const Texture& texture)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](unsigned char byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    const SDL_Surface* s = texture.Surface();
    // The size goes in before the pixels, low byte first on every machine, so 2x8 and 4x4 pictures
    // with the same bytes are hashed from different input.
    for (int v : { s->w, s->h })
        for (int i = 0; i < 4; ++i)
            add(static_cast<unsigned char>(v >> (8 * i)));
    for (int y = 0; y < s->h; ++y) {
        // Rows start `pitch` bytes apart, but w * 4 bytes of each are hashed, so padding after a
        // row has no influence.
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < s->w * 4; ++i)
            add(row[i]);
    }
    return h;
}

void ExpectPixelHashes(const std::vector<std::string_view>& names,
    const std::function<std::shared_ptr<Texture>(std::string_view)>& draw,
    const std::map<std::string, std::uint64_t>& expected)
{
    for (std::string_view name : names) {
        const auto picture = draw(name);
        // A missing picture ends the whole check here; a wrong hash lets the other names go on.
        ASSERT_NE(picture, nullptr) << name;
        const std::uint64_t hash = PixelHash(*picture);
        const auto it = expected.find(std::string(name));
        EXPECT_TRUE(it != expected.end() && it->second == hash) << name << " now " << std::hex << hash;
    }
    // With distinct names that were all found above, a difference here means the table has entries
    // that are no longer drawn.
    EXPECT_EQ(names.size(), expected.size());
}

} // namespace nv::test
