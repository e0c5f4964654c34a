// The SDL back end draws real pixels: a sprite, a line, text and a soft-edged circle, checked at
// known pixels, offscreen and in a real window on a private X server (Xvfb).
// Set FLAIL_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/error.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/window.h"

namespace flail {
namespace {

constexpr int kW = 320, kH = 240;  // 24 pixels per world unit with half height 5
const Color kBackground{0.1f, 0.1f, 0.2f, 1};

SpriteLibrary& sprites() {
  static SpriteLibrary lib;
  if (lib.size() == 0) lib.loadFolder(RenderSystem::defaultSpriteFolder());
  return lib;
}

void drawFixture(Renderer& r) {
  View v;
  v.halfHeight = 5;
  r.setView(v);
  r.beginFrame(kBackground);
  r.drawSprite(sprites().get("white_square"), {{-3, 2}, 0, {2, 2}}, {1, 0, 0, 1});  // x 64..112, y 48..96
  r.drawSprite(sprites().get("white_circle"), {{0, -0.2f}, 0, {2, 2}});            // centre (160, 124.8), r 24
  r.drawLine({-4, -2}, {4, -2}, 0.5f, {0, 1, 0, 1});                                // y 162..174, x 64..256
  TextStyle big;
  big.size = 1.5f;
  r.drawText("钻石", big, {{3, 2}});  // white, centred on (232, 72)
  TextStyle small;
  small.size = 16;
  small.anchor = TextAnchor::UpperLeft;
  small.align = TextAlign::Left;
  small.color = {1, 1, 0, 1};
  r.drawText("БЕСПЛАТНЫЙ СУНДУК! ok", small, {{4, 200}}, Space::Screen);
}

void keep(Renderer& r, const std::string& name) {
  if (const char* dir = std::getenv("FLAIL_SHOTS")) {
    EXPECT_TRUE(r.saveScreenshot(std::string(dir) + "/" + name));
  }
}

int channelSum(Rgba8 c) { return c.r + c.g + c.b; }

void checkFixture(const Image& img) {
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  Rgba8 bg = Rgba8::from(kBackground);
  EXPECT_EQ(img.at(5, 5), bg);
  // The red square fills its pixels exactly.
  EXPECT_EQ(img.at(88, 72), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.at(65, 49), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.at(62, 72), bg);
  EXPECT_EQ(img.at(114, 72), bg);
  // The green line.
  EXPECT_EQ(img.at(160, 168), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(img.at(160, 158), bg);
  EXPECT_EQ(img.at(160, 178), bg);
  // The circle: white inside, background outside, and a soft edge between.
  EXPECT_EQ(img.at(160, 125), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(img.at(160 + 28, 125), bg);
  int soft = 0;
  for (int x = 160; x < 160 + 28; ++x) {
    int s = channelSum(img.at(x, 124));
    if (s > channelSum(bg) + 30 && s < 3 * 255 - 30) ++soft;
  }
  EXPECT_GE(soft, 1) << "an anti-aliased edge";
  EXPECT_LE(soft, 3) << "a crisp one";
  // The Chinese text: a good share of bright ink in its box, nothing bright just outside it.
  int ink = 0, box = 0;
  for (int y = 56; y < 90; ++y)
    for (int x = 200; x < 264; ++x, ++box)
      if (channelSum(img.at(x, y)) > 600) ++ink;
  EXPECT_GT(ink, box / 10);
  EXPECT_LT(ink, box * 8 / 10);
  for (int y = 40; y < 100; ++y) EXPECT_LT(channelSum(img.at(300, y)), 200) << y;
  // The screen-space line of yellow text.
  int yellow = 0;
  for (int y = 200; y < 220; ++y)
    for (int x = 4; x < 200; ++x) {
      Rgba8 c = img.at(x, y);
      if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
    }
  EXPECT_GT(yellow, 100);
}

TEST(SdlRenderer, OffscreenDrawsTheFixture) {
  auto r = SdlRenderer::offscreen(kW, kH);
  EXPECT_EQ(r->driverName(), "software");
  EXPECT_EQ(r->width(), kW);
  drawFixture(*r);
  r->endFrame();
  Image img = r->readPixels();  // an offscreen renderer keeps its last frame
  checkFixture(img);
  EXPECT_GT(r->stats().batches, 0);
  EXPECT_LT(r->stats().batches, r->stats().draws) << "draws of the same texture share a batch";
  keep(*r, "offscreen.png");

  std::string path = testing::TempDir() + "/flail_offscreen.png";
  ASSERT_TRUE(r->saveScreenshot(path));
  Image back = readPng(path);
  EXPECT_EQ(back.rgba, img.rgba);
  std::filesystem::remove(path);
}

// Squares drawn one over another in the middle of the screen, opaque or not: each covers what
// was drawn before it, however the back end groups opaque and translucent triangles.
struct Overlap {
  const char* name;
  std::vector<Color> squares;  // drawn in this order over (160, 120)
};

void PrintTo(const Overlap& o, std::ostream* os) { *os << o.name; }

class OverlapOrder : public testing::TestWithParam<Overlap> {};

TEST_P(OverlapOrder, LaterSquaresCoverEarlierOnes) {
  const Overlap& c = GetParam();
  auto r = SdlRenderer::offscreen(kW, kH);
  View v;
  v.halfHeight = 5;  // 24 pixels a unit: each square is 48 pixels wide
  r->setView(v);
  r->beginFrame(kBackground);
  Color want = kBackground;
  for (Color sq : c.squares) {
    r->drawSprite(sprites().get("white_square"), {{0, 0}, 0, {2, 2}}, sq);
    want = {lerpf(want.r, sq.r, sq.a), lerpf(want.g, sq.g, sq.a), lerpf(want.b, sq.b, sq.a), 1};
  }
  Image img = r->readPixels();
  Rgba8 got = img.at(160, 120), exp = Rgba8::from(want);
  EXPECT_NEAR(got.r, exp.r, 2) << c.name;
  EXPECT_NEAR(got.g, exp.g, 2) << c.name;
  EXPECT_NEAR(got.b, exp.b, 2) << c.name;
}

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
Color faded(Color c, float a) { return {c.r, c.g, c.b, a}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapOrder,
    testing::Values(Overlap{"opaque over translucent", {faded(kRed, 0.5f), kBlue}},
                    Overlap{"opaque over translucent over opaque", {kBlue, faded(kRed, 0.5f), kGreen}},
                    Overlap{"translucent over opaque", {kBlue, faded(kRed, 0.5f)}},
                    Overlap{"opaque over translucent of its own colour", {faded(kRed, 0.5f), kRed}},
                    Overlap{"opaque over a same-coloured pair", {kRed, faded(kRed, 0.5f), kBlue}},
                    Overlap{"translucent, opaque, translucent",
                            {faded(kGreen, 0.5f), kRed, faded(kBlue, 0.5f)}}),
    [](const testing::TestParamInfo<Overlap>& i) { return "case" + std::to_string(i.index); });

// The soft edge of a shape is under the inside of the next shape drawn over it.
TEST(SdlRenderer, NextShapeCoversTheSoftEdgeOfThePreviousOne) {
  auto r = SdlRenderer::offscreen(kW, kH);
  View v;
  v.halfHeight = 5;
  r->setView(v);
  r->beginFrame(kBackground);
  const Sprite& square = sprites().get("white_square");
  r->drawSprite(square, {{0, 0}, 0, {2, 2}}, kRed);   // x 136..184
  r->drawSprite(square, {{1, 0}, 0, {2, 2}}, kBlue);  // x 160..208, over the red square's right edge
  Image img = r->readPixels();
  for (int x : {181, 182, 183, 184, 185, 186})
    EXPECT_EQ(img.at(x, 120), (Rgba8{0, 0, 255, 255})) << "x " << x;
  EXPECT_EQ(img.at(140, 120), (Rgba8{255, 0, 0, 255}));
}

// Rectangles of one colour are filled rather than drawn as their two triangles, which must light
// the very same pixels in the very same colours as SDL's triangles (a video of a replay must not
// change with it): each case is drawn both ways over a striped background and compared.
struct Quad {
  float x0, y0, x1, y1;  // screen pixels
  Color color;
  bool splitTopLeft = false;  // the triangles meet on the diagonal from the top-left corner
};

struct FillCase {
  const char* name;
  std::vector<std::vector<Quad>> meshes;  // quads of one mesh share the vertices of their corners
  bool fills;                             // whether some rectangle should be filled
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// A mesh of upright rectangles in screen pixels (drawn with +y up, so y is negated).
Mesh quadMesh(const std::vector<Quad>& quads) {
  Mesh m;
  auto corner = [&](float x, float y, Color c) {
    for (uint32_t i = 0; i < m.vertices.size(); ++i)
      if (m.vertices[i].pos == Vec2(x, -y) && m.vertices[i].color == Rgba8::from(c)) return i;
    m.vertices.push_back({{x, -y}, {0, 0}, Rgba8::from(c)});
    return uint32_t(m.vertices.size() - 1);
  };
  for (const Quad& q : quads) {
    uint32_t tl = corner(q.x0, q.y0, q.color), tr = corner(q.x1, q.y0, q.color);
    uint32_t br = corner(q.x1, q.y1, q.color), bl = corner(q.x0, q.y1, q.color);
    if (q.splitTopLeft) m.indices.insert(m.indices.end(), {tl, tr, br, tl, br, bl});
    else m.indices.insert(m.indices.end(), {tl, bl, tr, bl, br, tr});
  }
  return m;
}

class RectangleFills : public testing::TestWithParam<FillCase> {};

TEST_P(RectangleFills, LightTheSamePixelsAsTheTriangles) {
  const FillCase& c = GetParam();
  std::vector<Mesh> meshes;
  for (const auto& quads : c.meshes) meshes.push_back(quadMesh(quads));
  auto draw = [&](bool fills, int* filled) {
    auto r = SdlRenderer::offscreen(kW, kH);
    r->setRectangleFills(fills);
    r->beginFrame(kBackground);
    for (int y = 0; y < kH; y += 6)  // a background of many colours under the translucent ones
      r->drawTriangles(std::vector<ColorVertex>{{{0, float(y)}, {y / 240.0f, 0.5f, 1 - y / 240.0f, 1}},
                                                {{float(kW), float(y)}, {0.9f, y / 240.0f, 0.2f, 1}},
                                                {{0, float(y + 6)}, {0.3f, 0.8f, y / 240.0f, 1}}});
    for (const Mesh& m : meshes) r->drawMesh(m, {}, {1, 1, 1, 1}, Space::Screen);
    Image img = r->readPixels();  // (shapes reach SDL here)
    *filled = r->stats().fills;
    return img;
  };
  int filledWith = 0, filledWithout = 0;
  Image with = draw(true, &filledWith), without = draw(false, &filledWithout);
  EXPECT_EQ(filledWithout, 0);
  EXPECT_EQ(filledWith > 0, c.fills) << filledWith << " rectangles filled";
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (with.at(x, y) != without.at(x, y) && differ++ < 5)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": filled " << testing::PrintToString(with.at(x, y))
                      << ", as triangles " << testing::PrintToString(without.at(x, y));
  EXPECT_EQ(differ, 0);
}

// Many rectangles of random places, sizes, colours and splits, over one another: the blending of
// every alpha and the rounding of every fraction of a pixel.
std::vector<std::vector<Quad>> randomQuads(unsigned seed, bool translucent) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-40, kW + 40), y(-40, kH + 40), unit(0, 1);
  std::vector<std::vector<Quad>> meshes;
  for (int i = 0; i < 60; ++i) {
    Quad q{x(rng), y(rng), 0, 0, {unit(rng), unit(rng), unit(rng), translucent ? unit(rng) : 1}, unit(rng) < 0.5f};
    q.x1 = q.x0 + unit(rng) * 120, q.y1 = q.y0 + unit(rng) * 90;
    meshes.push_back({q});
  }
  return meshes;
}

const Color kShade{0.078f, 0, 0.032f, 0.55f};

INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleFills,
    testing::Values(
        FillCase{"a translucent shade past every edge of the screen", {{{-120.4f, -80.2f, 500.7f, 330.9f, kShade}}}, true},
        FillCase{"opaque at fractions of a pixel", {{{20.3f, 30.7f, 140.9f, 100.2f, kRed}}}, true},
        FillCase{"translucent at fractions of a pixel", {{{20.7f, 30.2f, 140.1f, 100.8f, faded(kGreen, 0.3f)}}}, true},
        // SDL would take these for rectangles of its own, with other rounding
        FillCase{"split on the other diagonal",
                 {{{20.3f, 30.7f, 140.9f, 100.2f, kRed, true}}, {{60.6f, 50.5f, 200.2f, 180.5f, faded(kBlue, 0.6f), true}}},
                 true},
        FillCase{"a square, whose diagonal runs through pixel centres", {{{40, 40, 104, 104, faded(kRed, 0.5f)}}}, true},
        FillCase{"too small to be worth a fill", {{{10, 10, 30, 30, kRed}}}, false},
        FillCase{"a pixel tall, across the screen and past it", {{{-400, 100.5f, 700, 101.5f, faded(kBlue, 0.7f)}}}, true},
        // SDL would leave out part of such a mesh, taking two triangles of neighbours for one
        // rectangle
        FillCase{"neighbours sharing corners in one mesh",
                 {{{10, 10, 80, 60, kGreen}, {80, 10, 150, 60, kGreen}, {80, 60, 150, 110, kGreen, true},
                   {150, 60, 220, 110, kGreen}}},
                 true},
        FillCase{"translucent neighbours of one colour in one mesh",
                 {{{10.5f, 10.5f, 90.5f, 70.5f, kShade}, {90.5f, 10.5f, 170.5f, 70.5f, kShade, true},
                   {170.5f, 10.5f, 250.5f, 70.5f, kShade}}},
                 true},
        FillCase{"random opaque rectangles", randomQuads(7, false), true},
        FillCase{"random translucent rectangles", randomQuads(11, true), true}),
    [](const testing::TestParamInfo<FillCase>& i) { return "case" + std::to_string(i.index); });

// A recording renderer's frames, played on surfaces of their own (two in turn here, as the video
// export plays them on its threads), are the very pictures the offscreen renderer draws: also
// when texts bring new glyphs from frame to frame, which the other playback never saw added.
TEST(SdlRenderer, RecordedFramesPlayBackAsTheSamePictures) {
  TextEngine textA, textB;  // each with its own atlas, filled alike
  auto drawn = SdlRenderer::offscreen(kW, kH, &textA);
  auto recorder = SdlRenderer::recording(kW, kH, &textB);
  SdlPlayback even(kW, kH), odd(kW, kH);
  const char* lines[] = {"钻石 12", "金币 345", "БЕСПЛАТНЫЙ 6", "ok 789", "宝箱 0", "钻石 12"};
  for (int frame = 0; frame < 6; ++frame) {
    std::vector<uint8_t> played;
    for (Renderer* r : {static_cast<Renderer*>(drawn.get()), static_cast<Renderer*>(recorder.get())}) {
      drawFixture(*r);
      TextStyle style;
      style.size = 20 + 3 * frame;
      style.color = {0.9f, 0.8f, 0.2f, 0.8f};
      r->drawText(lines[frame], style, {{160, 140}, float(frame * 10)}, Space::Screen);
      r->drawSprite(sprites().get("white_square"), {{-2, -1}, 0, {20, 1}}, {0, 0, 0, 0.3f + 0.1f * frame});
      r->endFrame();
    }
    EXPECT_FALSE(recorder->readPixelsBgrx(played)) << "a recording renderer keeps no picture";
    std::shared_ptr<const SdlFrame> recorded = recorder->takeFrame();
    ASSERT_TRUE(recorded);
    SdlPlayback& playback = frame % 2 ? odd : even;
    playback.play(*recorded);
    ASSERT_TRUE(playback.readPixelsBgrx(played));
    Image img = drawn->readPixels();
    ASSERT_EQ(played.size(), img.rgba.size());
    int differ = 0;
    for (size_t i = 0; i < played.size(); i += 4) {
      bool same = played[i] == img.rgba[i + 2] && played[i + 1] == img.rgba[i + 1] && played[i + 2] == img.rgba[i];
      if (!same && differ++ < 3)
        ADD_FAILURE() << "frame " << frame << ": pixel " << (i / 4) % kW << ", " << (i / 4) / kW << " differs";
    }
    EXPECT_EQ(differ, 0) << "frame " << frame;
  }
  EXPECT_FALSE(SdlRenderer::offscreen(kW, kH)->takeFrame()) << "one that draws records nothing";
}

TEST(SdlRenderer, OffscreenSizeMustBePositive) { EXPECT_THROW(SdlRenderer::offscreen(0, 10), FatalError); }

// A private X server for the length of a test.
class Xvfb {
 public:
  Xvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int tries = 0; tries < 50 && display_ < 0; ++tries) {
      int n = 200 + int((getpid() + tries * 7) % 700);
      struct stat st;
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (stat(lock.c_str(), &st) == 0 || stat(socket(n).c_str(), &st) == 0) continue;
      display_ = n;
    }
    if (display_ < 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      std::string d = ":" + std::to_string(display_);
      freopen("/dev/null", "w", stderr);
      freopen("/dev/null", "w", stdout);
      execl("/usr/bin/Xvfb", "Xvfb", d.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", (char*)nullptr);
      _exit(127);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    struct stat st;
    while (std::chrono::steady_clock::now() < until) {
      if (stat(socket(display_).c_str(), &st) == 0) {
        ready_ = true;
        break;
      }
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  bool installed() const { return access("/usr/bin/Xvfb", X_OK) == 0; }
  bool ready() const { return ready_; }
  std::string display() const { return ":" + std::to_string(display_); }

 private:
  static std::string socket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }
  int display_ = -1;
  pid_t pid_ = -1;
  bool ready_ = false;
};

TEST(SdlRenderer, WindowUnderXvfbDrawsTheFixture) {
  Xvfb x;
  if (!x.installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(x.ready()) << "Xvfb did not start on " << x.display();
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    Window::Options o;
    o.width = kW;
    o.height = kH;
    o.resizable = false;
    Window window(o);
    EXPECT_EQ(window.size(), Vec2(kW, kH));
    SdlRenderer::Options ro;
    ro.driver = "software";
    SdlRenderer r(window.sdl(), ro);
    EXPECT_EQ(r.driverName(), "software");
    ASSERT_EQ(r.width(), kW);
    drawFixture(r);
    checkFixture(r.readPixels());
    keep(r, "window.png");
    r.endFrame();
    SdlRenderer::Options bad;
    bad.driver = "no-such-driver";
    EXPECT_THROW(SdlRenderer(window.sdl(), bad), FatalError);
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace flail
