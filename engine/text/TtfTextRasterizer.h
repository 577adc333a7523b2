#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/text/FontCatalog.h"
#include "engine/text/LruCache.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace nv {

class LineBreaker;

// Text through SDL2_ttf with the faces FontCatalog picks per language, falling back face by face
// for characters the language's face lacks. Rendered strings and measured ones (with their lines)
// are kept in LRU caches.
class TtfTextRasterizer : public TextRasterizer {
public:
    struct Limits {
        size_t maxEntries = 1024;
        size_t maxBytes = 64u << 20; // pixel bytes of cached textures
        size_t maxMeasures = 4096;
        size_t maxMeasureBytes = 8u << 20; // bytes of the texts and lines kept with the sizes
    };

    TtfTextRasterizer();
    explicit TtfTextRasterizer(Limits limits);
    ~TtfTextRasterizer() override;
    TtfTextRasterizer(const TtfTextRasterizer&) = delete;
    TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

    RasterizedText Rasterize(const TextRequest& request) override;

    // Width and height in pixels that Rasterize would give, without rendering.
    std::pair<int, int> Measure(const TextRequest& request) override;
    bool SplitsWord(const TextRequest& request) override;

    // Throws FontMissingError naming the Debian package when the language's own face is missing.
    // The application calls it at start, so a missing font stops it with a clear message rather
    // than showing blank labels.
    static void CheckFonts(std::string_view language);

    size_t CacheSize() const { return mCache.Size(); }
    size_t CacheHits() const { return mHits; }
    size_t CacheMisses() const { return mMisses; }
    size_t MeasureCacheSize() const { return mMeasures.Size(); }
    // Texts broken into lines so far, by Measure or by Rasterize.
    size_t LineBreaks() const { return mLineBreaks; }
    // Faces opened from their file; a face at a new size is usually the same font set to that size.
    size_t FontOpens() const { return mFontOpens; }
    // Font files loaded so far; each is loaded once, whatever the sizes and faces opened from it.
    size_t FontFilesLoaded() const { return mFontFiles.size(); }

private:
    struct FontFile;
    struct Face;
    struct FontSet;
    struct Run;
    struct Line;
    struct CacheKey {
        std::string language;
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        int align = 0;
        bool bold = false;
        bool operator==(const CacheKey&) const = default;
    };
    struct CacheKeyHash {
        size_t operator()(const CacheKey& k) const;
    };
    // A measured request: its size and its lines, which Rasterize draws without laying them out
    // again.
    struct Measured {
        int width = 0;
        int height = 0;
        bool splitsWord = false;
        std::vector<Line> lines;
    };

    FontSet& FontsFor(const std::string& language, bool bold);
    TTF_Font* FontAt(Face& face, int pixelSize);
    std::shared_ptr<const FontFile> FileFor(const std::string& path);
    std::vector<Run> SplitRuns(FontSet& fonts, int pixelSize, std::string_view text);
    std::vector<Line> Layout(const TextRequest& request, FontSet& fonts, int pixelSize, bool* splitWord = nullptr);
    const Measured& MeasureLines(const TextRequest& request);
    RasterizedText Render(const TextRequest& request);
    LineBreaker& BreakerFor(const std::string& language);

    Limits mLimits;
    std::map<std::string, std::shared_ptr<const FontFile>> mFontFiles; // by path; after the fonts close
    std::map<std::pair<std::string, bool>, std::unique_ptr<FontSet>> mFontSets;
    std::map<std::string, std::unique_ptr<LineBreaker>> mBreakers;
    LruCache<CacheKey, RasterizedText, CacheKeyHash> mCache;
    LruCache<CacheKey, Measured, CacheKeyHash> mMeasures; // keyed with the alignment left out
    Measured mUncached; // a measure too big for its cache, until the next
    size_t mHits = 0;
    size_t mMisses = 0;
    size_t mLineBreaks = 0;
    size_t mFontOpens = 0;
};

} // namespace nv
