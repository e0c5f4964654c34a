#pragma once
// Text (not thread-safe; use it from the thread that renders): fonts through SDL2_ttf, UTF-8 decoding, layout of multi-line text around an anchor, and a
// glyph atlas the renderers draw from.
//
// The font is Noto Sans CJK SC (Latin, Cyrillic and Chinese in one face), found with fc-match the
// first time text is needed, unless a font file was set. Layout is done once per string in em
// units (1 em = the style's size) with advances taken at a large reference size, so a text
// measures the same at every scale; glyph pictures are rasterized at the size they appear on
// screen (rounded to a few steps) and kept in atlas pages.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace flail {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float size = 1;  // em size: world units for world-space text, pixels for screen-space text
  Color color;
  TextAnchor anchor = TextAnchor::MiddleCenter;  // which point of the text block sits at the origin
  TextAlign align = TextAlign::Center;           // how lines line up inside the block
  float lineSpacing = 1;                         // multiple of the font's line height
  bool bold = false;
};

// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

// A glyph's pen position after layout, in em units around the anchor, y up.
struct PlacedGlyph {
  uint32_t codepoint;
  float x, baseline;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // no entries for spaces and line breaks
  Vec2 min, max;                    // the text block, em units around the anchor, y up
  int lines = 0;
  Vec2 size() const { return max - min; }
};

struct FontFace {
  std::string path;
  int index = 0;  // face inside a font collection (.ttc)
};

class TextEngine {
 public:
  // A glyph picture in the atlas. `left`, `top`: where its top-left corner is relative to the
  // pen position on the baseline, in raster pixels (x right, y up).
  // Every glyph has at least one empty texel around it in its page.
  struct Glyph {
    int page = -1;  // -1: nothing to draw (a space)
    int x = 0, y = 0, w = 0, h = 0;
    float left = 0, top = 0;
  };
  struct Page {
    uint64_t id = 0;   // unique for the engine's lifetime
    int version = 0;   // grows whenever glyphs are added
    SDL_Surface* surface = nullptr;
  };
  static constexpr int kPageSize = 1024;

  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // The engine renderers use unless given another.
  static TextEngine& shared();

  // Uses this font file (e.g. from settings) instead of looking one up.
  void setFont(bool bold, FontFace face);
  // The font in use; looks it up on first call. Throws FatalError when there is none.
  const FontFace& font(bool bold);

  TextLayout layout(std::string_view utf8, const TextStyle& style);
  // Width and height of the text block in the style's units.
  Vec2 measure(std::string_view utf8, const TextStyle& style);

  // The raster size used for text `pixels` high on screen.
  static int rasterSize(float pixels);
  // The glyph at a raster size, rasterized into the atlas on first use. May clear the atlas
  // when it is full, which changes generation().
  Glyph glyph(uint32_t codepoint, bool bold, int rasterSize);
  const std::vector<Page>& pages() const { return pages_; }
  uint64_t generation() const { return generation_; }

 private:
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;  // current point size of `font`
    float ascent = 0, descent = 0, lineSkip = 0;  // em units
    std::unordered_map<uint32_t, float> advance;  // em units
    std::map<int, int> ascentAt;                  // raster size -> ascent in pixels
  };
  Face& face(bool bold);
  void setSize(Face& f, int size);
  float advance(Face& f, uint32_t cp);
  bool place(int w, int h, int& page, int& x, int& y);
  void clearAtlas();

  bool ttfStarted_ = false;
  FontFace fonts_[2];
  bool fontKnown_[2] = {false, false};
  std::unique_ptr<Face> faces_[2];
  std::unordered_map<uint64_t, Glyph> glyphs_;
  struct Shelf { int y, h, x; };
  std::vector<Page> pages_;
  std::vector<std::vector<Shelf>> shelves_;
  int pageY_ = 0;  // first free row of the last page
  uint64_t nextPageId_ = 1;
  uint64_t generation_ = 0;
};

// Finds a font file with fc-match. Empty path when fc-match is missing or finds nothing.
FontFace findFont(const std::string& pattern, std::string* family = nullptr);

}  // namespace flail
