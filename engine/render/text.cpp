/*
 * Turns UTF-8 text into positioned glyphs, and draws glyph pictures into atlas pages. Layout
 * decodes the string, adds up advances measured at the reference size and shifts the lines around
 * the anchor, all in em units. Pictures are made separately, at a raster size, when a glyph is
 * first asked for. Both paths share one open font per weight and switch its point size back and
 * forth, so the size has to be set before measuring or rendering. Clearing the atlas forgets every
 * cached glyph and raises the generation.
 */
#include "engine/render/text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

namespace {

constexpr int kReferenceSize = 128;  // point size the layout's advances come from
// When this many pages exist and the last has no room, the whole atlas is cleared instead of
// growing further.
constexpr int kMaxPages = 4;
constexpr int kPad = 1;  // empty pixels around each glyph in the atlas

// A command that cannot be started gives an empty string, just like one that prints nothing.
std::string runCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

// The lead byte tells how many continuation bytes follow, and each adds six bits: E4 B8 AD goes
// 0x4, 0x138, 0x4E2D. A broken or cut sequence yields U+FFFD and skips only its lead byte, so a
// valid character right after the damage is still decoded.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + size_t(extra) >= s.size()) {  // cut short at the end
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point for each count of continuation bytes. Overlong forms fall below it: C0
    // 80 decodes to 0, less than 0x80, and becomes a single U+FFFD for both bytes.
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// The output is cut at its newlines into path, index and family. Results are cached per pattern
// for the whole process, empty ones included, so asking again does not start the command again.
FontFace findFont(const std::string& pattern, std::string* family) {
  static std::mutex mu;
  static std::map<std::string, std::pair<FontFace, std::string>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(pattern);
  if (it == cache.end()) {
    std::string out = runCommand("fc-match -f '%{file}\\n%{index}\\n%{family}\\n' '" + pattern + "' 2>/dev/null");
    FontFace face;
    std::string fam;
    size_t a = out.find('\n');
    if (a != std::string::npos) {
      face.path = out.substr(0, a);
      size_t b = out.find('\n', a + 1);
      std::string index = out.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      face.index = std::atoi(index.c_str());
      if (b != std::string::npos) {
        size_t c = out.find('\n', b + 1);
        fam = out.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
      }
    }
    it = cache.emplace(pattern, std::make_pair(face, fam)).first;
  }
  if (family) *family = it->second.second;
  return it->second.first;
}

TextEngine::TextEngine() = default;

TextEngine::~TextEngine() {
  clearAtlas();
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& f : faces_)
    if (f && f->font) TTF_CloseFont(f->font);
  if (ttfStarted_) TTF_Quit();
}

TextEngine& TextEngine::shared() {
  static TextEngine engine;
  return engine;
}

// Face does not close its font itself, so that comes before the reset. Cached advances go with the
// face; the atlas is cleared because its keys hold the weight but not which font file drew the
// glyph.
void TextEngine::setFont(bool bold, FontFace face) {
  int k = bold ? 1 : 0;
  if (faces_[k] && faces_[k]->font) TTF_CloseFont(faces_[k]->font);
  faces_[k].reset();
  fonts_[k] = std::move(face);
  fontKnown_[k] = true;
  clearAtlas();
}

const FontFace& TextEngine::font(bool bold) {
  int k = bold ? 1 : 0;
  if (fontKnown_[k]) return fonts_[k];
  const char* wanted = bold ? "Noto Sans CJK SC:bold" : "Noto Sans CJK SC";
  std::string family;
  FontFace f = findFont(wanted, &family);
  if (f.path.empty()) {
    f = findFont(bold ? "sans:bold" : "sans", &family);
    if (f.path.empty())
      throw FatalError("no font for text: fc-match found none (install fonts-noto-cjk and fontconfig)");
  }
  if (family.find("Noto Sans CJK") == std::string::npos)
    log::warnf("font Noto Sans CJK SC not found (install fonts-noto-cjk); using {} ({}): Chinese text may not show",
               f.path, family);
  fonts_[k] = f;
  // Set only after a successful lookup, so a call that threw leaves the font unknown.
  fontKnown_[k] = true;
  return fonts_[k];
}

TextEngine::Face& TextEngine::face(bool bold) {
  int k = bold ? 1 : 0;
  if (faces_[k]) return *faces_[k];
  if (!ttfStarted_) {
    if (TTF_Init() != 0) throw FatalError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    ttfStarted_ = true;
  }
  const FontFace& ff = font(bold);
  // Stored in faces_ only once the font is open, so a failed open leaves no half-made face for
  // later calls.
  auto f = std::make_unique<Face>();
  f->font = TTF_OpenFontIndex(ff.path.c_str(), kReferenceSize, ff.index);
  if (!f->font) throw FatalError("cannot open font " + ff.path + ": " + TTF_GetError());
  TTF_SetFontHinting(f->font, TTF_HINTING_LIGHT);
  f->size = kReferenceSize;
  f->ascent = float(TTF_FontAscent(f->font)) / kReferenceSize;
  // SDL_ttf reports the descent as negative; flipped, it can be added to the ascent to give a
  // line's height.
  f->descent = float(-TTF_FontDescent(f->font)) / kReferenceSize;
  f->lineSkip = float(TTF_FontLineSkip(f->font)) / kReferenceSize;
  faces_[k] = std::move(f);
  return *faces_[k];
}

void TextEngine::setSize(Face& f, int size) {
  if (f.size == size) return;
  TTF_SetFontSize(f.font, size);
  f.size = size;
}

float TextEngine::advance(Face& f, uint32_t cp) {
  auto it = f.advance.find(cp);
  if (it != f.advance.end()) return it->second;
  // glyph() may have left the font at a raster size, and the division below is only right at the
  // reference size.
  setSize(f, kReferenceSize);
  int minx, maxx, miny, maxy, adv = 0;
  if (TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  float em = float(adv) / kReferenceSize;
  f.advance.emplace(cp, em);
  return em;
}

TextLayout TextEngine::layout(std::string_view utf8, const TextStyle& style) {
  Face& f = face(style.bold);
  std::vector<uint32_t> cps = decodeUtf8(utf8);
  TextLayout out;
  struct Line { size_t first, last; float width; };
  std::vector<Line> lines;
  std::vector<PlacedGlyph> glyphs;
  float x = 0;
  size_t lineStart = 0;
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      lines.push_back({lineStart, glyphs.size(), x});
      lineStart = glyphs.size();
      x = 0;
      continue;
    }
    if (cp == '\r') continue;
    if (cp == '\t') {
      x += 4 * advance(f, ' ');
      continue;
    }
    if (cp < 0x20) continue;
    float adv = advance(f, cp);
    if (cp != ' ' && cp != 0x3000 && cp != 0xA0) glyphs.push_back({cp, x, 0});
    x += adv;
  }
  // The last line has no newline to end it. Empty text thus still counts as one line, which keeps
  // lines.size() - 1 below from wrapping.
  lines.push_back({lineStart, glyphs.size(), x});

  float width = 0;
  for (const Line& l : lines) width = std::max(width, l.width);
  float lineHeight = f.lineSkip * style.lineSpacing;
  float height = f.ascent + f.descent + lineHeight * float(lines.size() - 1);
  // Anchors are numbered row by row: LowerCenter is 7, so column 1 and row 2, which makes ax half
  // the width and ay the full height, and the block stands on the origin.
  int col = int(style.anchor) % 3, row = int(style.anchor) / 3;
  float ax = width * 0.5f * float(col);   // anchor, from the block's top-left, y down
  float ay = height * 0.5f * float(row);
  float alignK = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Center ? 0.5f : 1;
  for (size_t li = 0; li < lines.size(); ++li) {
    float dx = (width - lines[li].width) * alignK - ax;
    float baseline = ay - (f.ascent + lineHeight * float(li));  // y up
    for (size_t g = lines[li].first; g < lines[li].last; ++g) {
      glyphs[g].x += dx;
      glyphs[g].baseline = baseline;
    }
  }
  out.glyphs = std::move(glyphs);
  out.min = {-ax, ay - height};
  out.max = {width - ax, ay};
  out.lines = int(lines.size());
  return out;
}

Vec2 TextEngine::measure(std::string_view utf8, const TextStyle& style) {
  return layout(utf8, style).size() * style.size;
}

// Steps widen with size so that smooth zooming reuses pictures: 51 becomes 52, 70 becomes 72, 150
// becomes 152. Results stay within 6 to 192.
int TextEngine::rasterSize(float pixels) {
  int n = std::max(6, int(std::lround(pixels)));
  if (n <= 32) return n;
  if (n <= 64) return int(std::lround(pixels / 2)) * 2;
  if (n <= 128) return int(std::lround(pixels / 4)) * 4;
  return std::min(192, int(std::lround(pixels / 8)) * 8);
}

void TextEngine::clearAtlas() {
  for (Page& p : pages_) SDL_FreeSurface(p.surface);
  pages_.clear();
  shelves_.clear();
  glyphs_.clear();
  pageY_ = 0;
  ++generation_;
}

// Packs cells left to right on shelves, in the last page only. The first pass may find no room and
// add an empty page; the second then succeeds, as the cell is no larger than a page.
bool TextEngine::place(int w, int h, int& page, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages_.empty()) {
      int last = int(pages_.size()) - 1;
      for (Shelf& s : shelves_[size_t(last)]) {
        // A shelf may be a little taller than the cell, to limit waste: a height of 20 accepts
        // shelves from 20 to 28.
        if (s.h >= h && s.h <= h + h / 3 + 2 && s.x + w <= kPageSize) {
          page = last, x = s.x, y = s.y;
          s.x += w;
          return true;
        }
      }
      if (pageY_ + h <= kPageSize) {
        shelves_[size_t(last)].push_back({pageY_, h, w});
        page = last, x = 0, y = pageY_;
        pageY_ += h;
        return true;
      }
    }
    if (int(pages_.size()) >= kMaxPages) clearAtlas();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw FatalError(std::string("cannot make a glyph atlas page: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, 0);
    pages_.push_back({nextPageId_++, 0, s});
    shelves_.emplace_back();
    pageY_ = 0;
  }
  return false;
}

TextEngine::Glyph TextEngine::glyph(uint32_t cp, bool bold, int size) {
  // Code point in the low 32 bits, weight in bit 32, size above it.
  uint64_t key = (uint64_t(size) << 33) | (uint64_t(bold ? 1 : 0) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Face& f = face(bold);
  setSize(f, size);
  Glyph g;
  int minx = 0, maxx, miny, maxy, adv;
  TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f.font, cp, SDL_Color{255, 255, 255, 255});
  if (s) {
    // Crop to the inked pixels; the surface's top row is the font's ascent line and its left
    // column the pen position (or the glyph's left edge when that reaches behind the pen).
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The bounds start inside out, so a picture without ink leaves x1 below x0 and takes no atlas
    // space.
    int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        if ((row[x] >> 24) == 0) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    SDL_UnlockSurface(argb);
    if (x1 >= x0) {
      int w = x1 - x0 + 1, h = y1 - y0 + 1;
      int page, px, py;
      if (place(w + 2 * kPad, h + 2 * kPad, page, px, py)) {
        SDL_Rect src{x0, y0, w, h}, dst{px + kPad, py + kPad, w, h};
        // Copies colour and alpha unchanged instead of blending them onto the clear page.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(argb, &src, pages_[size_t(page)].surface, &dst);
        ++pages_[size_t(page)].version;
        g.page = page;
        g.x = dst.x, g.y = dst.y, g.w = w, g.h = h;
        // With minx -3, column 0 lies 3 pixels behind the pen; with minx 5, column 0 is the pen
        // and x0 already holds the offset.
        g.left = float(std::min(0, minx) + x0);
        g.top = float(TTF_FontAscent(f.font) - y0);
      }
    }
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
  }
  // Stored after place(), which may have emptied glyphs_. Blank glyphs are kept too, with page -1,
  // so they are not rendered again.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace flail
