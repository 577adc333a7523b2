#include "engine/text/TtfTextRasterizer.h"

#include "engine/render/Texture.h"
#include "engine/text/LineBreaker.h"
#include "platform/DebugLog.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <unordered_map>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define NV_FONT_MMAP 1
#endif

namespace nv {

// The bytes of one font file, loaded once and shared by every face and pixel size opened from
// it; it must outlive each TTF_Font made from it, which reads it through SDL_RWFromConstMem.
// Mapped where the platform can: a CJK collection is 20 MB of which a start-up touches little.
struct TtfTextRasterizer::FontFile {
    const void* data = nullptr;
    size_t size = 0;
    bool mapped = false;
    std::vector<unsigned char> bytes;

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile()
    {
#ifdef NV_FONT_MMAP
        if (mapped)
            munmap(const_cast<void*>(data), size);
#endif
    }

    // Null, with SDL's error set, when the file cannot be read.
    static std::shared_ptr<FontFile> Load(const std::string& path)
    {
        auto file = std::make_shared<FontFile>();
#ifdef NV_FONT_MMAP
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0) {
            void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                file->data = data;
                file->size = static_cast<size_t>(info.st_size);
                file->mapped = true;
            }
        }
        if (fd >= 0)
            close(fd);
        if (file->mapped)
            return file;
#endif
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw)
            return nullptr;
        const Sint64 size = SDL_RWsize(rw);
        if (size > 0) {
            file->bytes.resize(static_cast<size_t>(size));
            if (SDL_RWread(rw, file->bytes.data(), 1, file->bytes.size()) != file->bytes.size())
                file->bytes.clear();
        }
        SDL_RWclose(rw);
        if (file->bytes.empty()) {
            SDL_SetError("cannot read %s", path.c_str());
            return nullptr;
        }
        file->data = file->bytes.data();
        file->size = file->bytes.size();
        return file;
    }
};

// One face with the sizes opened from it so far (one TTF_Font per pixel size).
struct TtfTextRasterizer::Face {
    FontFace face;
    std::shared_ptr<const FontFile> file; // loaded with the first size
    std::vector<std::pair<int, TTF_Font*>> sizes; // most recently used first
    bool failed = false;
};

// The primary face of a language and the faces it falls back to, in order.
struct TtfTextRasterizer::FontSet {
    std::vector<std::unique_ptr<Face>> faces;
};

struct TtfTextRasterizer::Run {
    size_t begin = 0;
    size_t end = 0;
    TTF_Font* font = nullptr;
    size_t face = 0; // in the font set, for drawing a measured line at a later time
    char script[5] = "Zyyy";
    int width = 0;
};

struct TtfTextRasterizer::Line {
    std::string text;
    std::vector<Run> runs;
    int width = 0;
    int ascent = 0;
    int height = 0;
};

namespace {

// Fonts kept open per face, each at one size.
constexpr int MAX_SIZES_PER_FACE = 2;
constexpr int MIN_PIXEL_SIZE = 1;
constexpr int MAX_PIXEL_SIZE = 400;

char32_t DecodeUtf8(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        const char32_t c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        return c;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6)
            | (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        i += 3;
        return c;
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12)
            | ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        i += 4;
        return c;
    }
    i += 1;
    return 0xFFFD;
}

// Characters that belong to the glyph before them and must be shaped in the same face.
bool JoinsPrevious(char32_t c)
{
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK || c == 0x200C
        || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || c == ' ';
}

// The ISO 15924 script a run is shaped with; the CJK scripts share one so that Japanese text
// does not split into a run per kana and kanji stretch.
const char* ScriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode code = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_FAILURE(status))
        return nullptr;
    if (code == USCRIPT_COMMON || code == USCRIPT_INHERITED || code == USCRIPT_UNKNOWN)
        return nullptr;
    if (code == USCRIPT_HAN || code == USCRIPT_HIRAGANA || code == USCRIPT_KATAKANA || code == USCRIPT_HANGUL
        || code == USCRIPT_BOPOMOFO)
        return "Hani";
    return uscript_getShortName(code);
}

void HashCombine(size_t& seed, size_t value) { seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2); }

} // namespace

size_t TtfTextRasterizer::CacheKeyHash::operator()(const CacheKey& k) const
{
    size_t h = std::hash<std::string>()(k.text);
    HashCombine(h, std::hash<std::string>()(k.language));
    HashCombine(h, static_cast<size_t>(k.pixelSize));
    HashCombine(h, static_cast<size_t>(k.wrapWidth));
    HashCombine(h, static_cast<size_t>(k.align) * 2 + (k.bold ? 1 : 0));
    return h;
}

TtfTextRasterizer::TtfTextRasterizer()
    : TtfTextRasterizer(Limits {})
{
}

TtfTextRasterizer::TtfTextRasterizer(Limits limits)
    : mLimits(limits)
    , mCache(limits.maxEntries, limits.maxBytes)
    , mMeasures(limits.maxMeasures, limits.maxMeasureBytes)
{
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

TtfTextRasterizer::~TtfTextRasterizer()
{
    mCache.Clear();
    for (auto& [key, set] : mFontSets)
        for (auto& face : set->faces)
            for (auto& [size, font] : face->sizes)
                TTF_CloseFont(font);
    mFontSets.clear();
    mFontFiles.clear();
    TTF_Quit();
}

void TtfTextRasterizer::CheckFonts(std::string_view language)
{
    FontCatalog::Find(FontCatalog::PrimaryFamily(language), false);
}

TtfTextRasterizer::FontSet& TtfTextRasterizer::FontsFor(const std::string& language, bool bold)
{
    auto& slot = mFontSets[{ language, bold }];
    if (slot)
        return *slot;
    slot = std::make_unique<FontSet>();
    const std::string primary = FontCatalog::PrimaryFamily(language);
    if (auto face = FontCatalog::TryFind(primary, bold)) {
        slot->faces.push_back(std::make_unique<Face>(Face { *face, nullptr, {}, false }));
    } else {
        DebugLog::Error("the font \"" + primary + "\" for " + language + " text is not installed; install the Debian package "
            + FontCatalog::PackageFor(primary));
    }
    for (const std::string& family : FontCatalog::FallbackFamilies(language))
        if (auto face = FontCatalog::TryFind(family, bold))
            slot->faces.push_back(std::make_unique<Face>(Face { *face, nullptr, {}, false }));
    return *slot;
}

TTF_Font* TtfTextRasterizer::FontAt(Face& face, int pixelSize)
{
    if (face.failed)
        return nullptr;
    for (size_t i = 0; i < face.sizes.size(); ++i) {
        if (face.sizes[i].first == pixelSize) {
            if (i != 0)
                std::rotate(face.sizes.begin(), face.sizes.begin() + static_cast<long>(i), face.sizes.begin() + static_cast<long>(i) + 1);
            return face.sizes.front().second;
        }
    }
    // With its share of sizes open, a face takes a new size by setting the least recently used
    // font to it: opening parses the font file again (over a millisecond for the CJK collection)
    // and starts HarfBuzz's shaping plans afresh, while a new size only drops cached glyphs.
    // Cached strings keep their pixels, so a size that falls out of use needs no font.
    if (static_cast<int>(face.sizes.size()) >= MAX_SIZES_PER_FACE) {
        TTF_Font* font = face.sizes.back().second;
        face.sizes.pop_back();
        if (TTF_SetFontSize(font, pixelSize) == 0) {
            face.sizes.insert(face.sizes.begin(), { pixelSize, font });
            return font;
        }
        TTF_CloseFont(font);
    }
    if (!face.file) {
        face.file = FileFor(face.face.file);
        if (!face.file) {
            DebugLog::Error("cannot open the font " + face.face.file + ": " + SDL_GetError());
            face.failed = true;
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(face.file->data, static_cast<int>(face.file->size));
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, face.face.index) : nullptr;
    if (!font) {
        DebugLog::Error("cannot open the font " + face.face.file + ": " + TTF_GetError());
        face.failed = true;
        return nullptr;
    }
    ++mFontOpens;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    TTF_SetFontKerning(font, 1);
    if (face.face.syntheticBold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    face.sizes.insert(face.sizes.begin(), { pixelSize, font });
    return font;
}

std::shared_ptr<const TtfTextRasterizer::FontFile> TtfTextRasterizer::FileFor(const std::string& path)
{
    // Regular and bold faces of a collection, and the languages that share a face, share the file.
    auto& slot = mFontFiles[path];
    if (!slot)
        slot = FontFile::Load(path);
    return slot;
}

std::vector<TtfTextRasterizer::Run> TtfTextRasterizer::SplitRuns(FontSet& fonts, int pixelSize, std::string_view text)
{
    std::vector<Run> runs;
    // Faces are opened at this size only when a character needs them: opening one costs a
    // quarter of a millisecond, and most texts never leave the first face.
    const size_t faceCount = fonts.faces.size();
    std::vector<TTF_Font*> opened(faceCount, nullptr);
    std::vector<bool> tried(faceCount, false);
    const auto fontAt = [&](size_t i) {
        if (!tried[i]) {
            tried[i] = true;
            opened[i] = FontAt(*fonts.faces[i], pixelSize);
        }
        return opened[i];
    };
    TTF_Font* primary = nullptr;
    size_t primaryFace = 0;
    for (size_t f = 0; f < faceCount && !primary; ++f) {
        primary = fontAt(f);
        primaryFace = f;
    }
    if (!primary)
        return runs;

    size_t i = 0;
    while (i < text.size()) {
        const size_t begin = i;
        const char32_t c = DecodeUtf8(text, i);
        TTF_Font* font = nullptr;
        size_t face = 0;
        if (!runs.empty() && JoinsPrevious(c)) {
            font = runs.back().font;
            face = runs.back().face;
        } else {
            for (size_t f = 0; f < faceCount; ++f) {
                TTF_Font* candidate = fontAt(f);
                if (candidate && TTF_GlyphIsProvided32(candidate, static_cast<Uint32>(c))) {
                    font = candidate;
                    face = f;
                    break;
                }
            }
            if (!font) {
                font = primary;
                face = primaryFace;
            }
        }
        const char* script = ScriptOf(c);
        const bool sameScript = !script || runs.empty() || std::string_view(runs.back().script) == "Zyyy"
            || std::string_view(runs.back().script) == script;
        if (!runs.empty() && runs.back().font == font && sameScript) {
            runs.back().end = i;
            if (script && std::string_view(runs.back().script) == "Zyyy")
                std::snprintf(runs.back().script, sizeof runs.back().script, "%s", script);
            continue;
        }
        Run run;
        run.begin = begin;
        run.end = i;
        run.font = font;
        run.face = face;
        if (script)
            std::snprintf(run.script, sizeof run.script, "%s", script);
        runs.push_back(run);
    }
    for (Run& run : runs) {
        const std::string part(text.substr(run.begin, run.end - run.begin));
        TTF_SetFontScriptName(run.font, run.script);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, part.c_str(), &w, &h) == 0)
            run.width = w;
    }
    return runs;
}

LineBreaker& TtfTextRasterizer::BreakerFor(const std::string& language)
{
    auto& slot = mBreakers[LineBreaker::LocaleFor(language)];
    if (!slot)
        slot = std::make_unique<LineBreaker>(language);
    return *slot;
}

std::vector<TtfTextRasterizer::Line> TtfTextRasterizer::Layout(const TextRequest& request, FontSet& fonts, int pixelSize, bool* splitWord)
{
    std::vector<Line> lines;
    TTF_Font* primary = nullptr;
    for (auto& face : fonts.faces)
        if ((primary = FontAt(*face, pixelSize)))
            break;
    if (!primary)
        return lines;

    // Each line was measured while breaking; its runs are kept rather than shaped again.
    std::unordered_map<std::string, std::vector<Run>> shaped;
    const auto measure = [&](std::string_view s) {
        int width = 0;
        auto [it, added] = shaped.try_emplace(std::string(s));
        if (added)
            it->second = SplitRuns(fonts, pixelSize, s);
        for (const Run& run : it->second)
            width += run.width;
        return width;
    };
    ++mLineBreaks;
    for (std::string& text : BreakerFor(request.language).Break(request.text, request.wrapWidth, measure, splitWord)) {
        Line line;
        if (auto it = shaped.find(text); it != shaped.end())
            line.runs = std::move(it->second);
        else
            line.runs = SplitRuns(fonts, pixelSize, text);
        line.text = std::move(text);
        int ascent = TTF_FontAscent(primary);
        int descent = -TTF_FontDescent(primary);
        for (const Run& run : line.runs) {
            line.width += run.width;
            ascent = std::max(ascent, TTF_FontAscent(run.font));
            descent = std::max(descent, -TTF_FontDescent(run.font));
        }
        line.ascent = ascent;
        line.height = std::max(TTF_FontLineSkip(primary), ascent + descent);
        lines.push_back(std::move(line));
    }
    return lines;
}

const TtfTextRasterizer::Measured& TtfTextRasterizer::MeasureLines(const TextRequest& request)
{
    // The alignment moves lines within the block and changes neither the lines nor the size.
    CacheKey key { request.language, request.text, request.pixelSize, request.wrapWidth, 0, request.bold };
    if (const Measured* known = mMeasures.Find(key))
        return *known;
    const int pixelSize = std::clamp(request.pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    Measured measured;
    size_t bytes = sizeof(Measured) + 2 * key.text.size() + key.language.size();
    measured.lines = Layout(request, FontsFor(request.language, request.bold), pixelSize, &measured.splitsWord);
    for (Line& line : measured.lines) {
        measured.width = std::max(measured.width, line.width);
        measured.height += line.height;
        bytes += sizeof(Line) + line.text.size() + line.runs.size() * sizeof(Run);
        // A face's fonts change size and close; the face stands for the font until drawing.
        for (Run& run : line.runs)
            run.font = nullptr;
    }
    if (const Measured* kept = mMeasures.Insert(std::move(key), measured, bytes))
        return *kept;
    mUncached = std::move(measured);
    return mUncached;
}

std::pair<int, int> TtfTextRasterizer::Measure(const TextRequest& request)
{
    const Measured& measured = MeasureLines(request);
    return { measured.width, measured.height };
}

bool TtfTextRasterizer::SplitsWord(const TextRequest& request) { return request.wrapWidth > 0 && MeasureLines(request).splitsWord; }

RasterizedText TtfTextRasterizer::Rasterize(const TextRequest& request)
{
    CacheKey key { request.language, request.text, request.pixelSize, request.wrapWidth, static_cast<int>(request.align), request.bold };
    if (const RasterizedText* known = mCache.Find(key)) {
        ++mHits;
        return *known;
    }
    ++mMisses;
    RasterizedText text = Render(request);
    const size_t bytes = static_cast<size_t>(text.width) * text.height * 4;
    mCache.Insert(std::move(key), text, bytes);
    return text;
}

RasterizedText TtfTextRasterizer::Render(const TextRequest& request)
{
    const int pixelSize = std::clamp(request.pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // A request measured before (the fit's answer) is drawn with the lines and runs it was
    // measured with, in the same faces at the same size.
    const CacheKey measuredKey { request.language, request.text, request.pixelSize, request.wrapWidth, 0, request.bold };
    FontSet& fonts = FontsFor(request.language, request.bold);
    std::vector<Line> lines;
    bool resolved = false;
    if (const Measured* measured = mMeasures.Find(measuredKey)) {
        lines = measured->lines;
        resolved = true;
        for (Line& line : lines)
            for (Run& run : line.runs)
                resolved = resolved && (run.font = FontAt(*fonts.faces[run.face], pixelSize));
    }
    if (!resolved)
        lines = Layout(request, fonts, pixelSize);
    RasterizedText out;
    for (const Line& line : lines) {
        out.width = std::max(out.width, line.width);
        out.height += line.height;
    }
    if (out.width <= 0 || out.height <= 0) {
        out.width = 0;
        return out;
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, out.width, out.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error(std::string("cannot create a text surface: ") + SDL_GetError());
    // White everywhere with zero coverage: the vertex colour supplies the hue, so edges never
    // darken when the texture is tinted or scaled.
    auto* dst = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < out.height; ++y) {
        unsigned char* row = dst + y * surface->pitch;
        for (int x = 0; x < out.width; ++x) {
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = 0;
        }
    }

    int top = 0;
    for (const Line& line : lines) {
        int x = 0;
        const int h = static_cast<int>(request.align) % 3;
        if (h == 1)
            x = (out.width - line.width) / 2;
        else if (h == 2)
            x = out.width - line.width;
        const int baseline = top + line.ascent;
        for (const Run& run : line.runs) {
            const std::string part(line.text.substr(run.begin, run.end - run.begin));
            TTF_SetFontScriptName(run.font, run.script);
            SDL_Surface* glyphs = run.width > 0 ? TTF_RenderUTF8_Blended(run.font, part.c_str(), SDL_Color { 255, 255, 255, 255 }) : nullptr;
            if (glyphs) {
                const int oy = baseline - TTF_FontAscent(run.font);
                SDL_LockSurface(glyphs);
                for (int gy = 0; gy < glyphs->h; ++gy) {
                    const int ty = oy + gy;
                    if (ty < 0 || ty >= out.height)
                        continue;
                    const auto* src = static_cast<const Uint32*>(glyphs->pixels) + gy * (glyphs->pitch / 4);
                    unsigned char* row = dst + ty * surface->pitch;
                    for (int gx = 0; gx < glyphs->w; ++gx) {
                        const int tx = x + gx;
                        if (tx < 0 || tx >= out.width)
                            continue;
                        const unsigned a = src[gx] >> 24; // ARGB8888
                        if (a == 0)
                            continue;
                        unsigned char& da = row[tx * 4 + 3];
                        da = static_cast<unsigned char>(a + da * (255 - a) / 255);
                    }
                }
                SDL_UnlockSurface(glyphs);
                SDL_FreeSurface(glyphs);
            }
            x += run.width;
        }
        top += line.height;
    }
    out.texture = std::make_shared<Texture>(surface);
    return out;
}

} // namespace nv
