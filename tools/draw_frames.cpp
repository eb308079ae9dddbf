// draw_frames <out-dir>: draws the butterfly's five wing-beat poses and writes
// them as frame0.gif to frame4.gif.
// draw_frames --icon <file.ico>: draws the open butterfly (frame 0's pose) at
// 16, 32, 48 and 256 pixels, with soft edges in the alpha channel, as a
// Windows icon.
//
// The butterfly is made of shapes in the wing's own coordinates (u outward
// from the body's middle line, v down the picture). A pose folds the wings
// up about the body: seen from above, a raised wing is the flat one squeezed
// towards the middle line. Each pixel is the average of a grid of samples, so
// veins and spots stay smooth when a wing is squeezed; the antennae are drawn
// pixel by pixel on top, so they are the same in every frame.
//
// The output depends on nothing but this file and giflib's encoder (and
// libpng's, for the icon): running the tool again gives the committed frames
// byte for byte.

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSize = 50;        // pixels, both ways
constexpr double kAxis = 25.0;   // the body's middle line, between columns 24 and 25
constexpr int kSamples = 4;      // per pixel, each way
constexpr double kEdge = 0.95;   // black outline of a wing, in pixels
constexpr double kMargin = 1.5;  // black margin along a wing's outer edge
constexpr double kVein = 0.33;   // half the width of a vein, in pixels

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

namespace paint {
constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kOrange{0xF7, 0x84, 0x12};
constexpr Rgb kDeepOrange{0xD8, 0x5C, 0x08};  // the scales near the body
constexpr Rgb kPaleYellow{0xFF, 0xF6, 0x8C};
constexpr Rgb kCream{0xF8, 0xE9, 0xC2};
constexpr Rgb kBody{0x6E, 0x6E, 0x6E};
constexpr Rgb kHead{0x50, 0x50, 0x50};
constexpr Rgb kShadow{0x80, 0x80, 0x80};
}  // namespace paint

struct Point {
  double x, y;
};
using Polygon = std::vector<Point>;
struct Segment {
  Point a, b;
};

// Even-odd rule, so the winding of a mirrored shape does not matter.
bool Inside(const Polygon& polygon, Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

double Distance(Point p, Segment s) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 == 0 ? 0 : std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2, 0.0, 1.0);
  const double ex = p.x - (s.a.x + t * dx), ey = p.y - (s.a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

double DistanceToOutline(const Polygon& polygon, Point p) {
  double nearest = 1e9;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    nearest = std::min(nearest, Distance(p, {polygon[j], polygon[i]}));
  return nearest;
}

// 24 points, stepped round by a fixed rotation. Only +, * and sqrt are used in
// the drawing: unlike the library's cos and sin, they round the same way at
// every optimisation level, so the frames do not depend on the build.
Polygon Ellipse(Point centre, double rx, double ry) {
  constexpr double kCos15 = 0.96592582628906829, kSin15 = 0.25881904510252076;
  Polygon polygon;
  double x = 1, y = 0;
  for (int i = 0; i < 24; ++i) {
    polygon.push_back({centre.x + rx * x, centre.y + ry * y});
    const double next_x = kCos15 * x - kSin15 * y;
    y = kSin15 * x + kCos15 * y;
    x = next_x;
  }
  return polygon;
}

// One wing as it lies flat, in wing coordinates (u, v).
struct WingArt {
  Polygon outline;
  std::vector<Point> outer_edge;  // drawn with a broader black margin
  std::vector<Segment> veins;
  Polygon root;                // darker scales near the body
  Polygon band;                // cream
  Polygon tip;                 // black
  std::vector<Polygon> spots;  // pale yellow, inside the tip
};

Polygon Join(std::initializer_list<std::vector<Point>> parts) {
  Polygon joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

WingArt Forewing() {
  // From the body out to the tip, down to the hind corner, back to the body.
  const std::vector<Point> leading_edge{{0.8, 11.0}, {3.0, 9.6},  {7.0, 8.2},  {11.0, 7.1},
                                        {15.0, 6.4}, {19.0, 6.0}, {22.0, 6.0}, {23.6, 6.5},
                                        {24.2, 7.5}, {23.8, 9.0}};
  const std::vector<Point> outer_edge{
      {22.6, 11.8}, {21.0, 14.6}, {19.4, 17.2}, {17.8, 19.4}, {16.2, 22.0}};
  const std::vector<Point> inner_edge{{13.0, 22.9}, {9.5, 22.8}, {6.0, 21.8},
                                      {3.0, 20.0},  {1.2, 17.6}, {0.8, 14.0}};
  WingArt wing;
  wing.outline = Join({leading_edge, outer_edge, inner_edge});
  wing.outer_edge = outer_edge;
  wing.veins = {{{2.0, 13.2}, {23.0, 10.0}},
                {{2.0, 14.6}, {21.3, 14.0}},
                {{2.0, 16.0}, {19.0, 17.8}},
                {{2.0, 17.5}, {15.5, 21.6}}};
  wing.root = Ellipse({0.5, 15.5}, 5.0, 6.0);
  wing.band = {{9.6, 4.5}, {12.6, 4.5}, {21.6, 15.4}, {20.2, 18.0}};
  wing.tip = {{12.6, 4.5}, {26.0, 4.5}, {26.0, 15.4}, {21.6, 15.4}};
  wing.spots = {Ellipse({17.4, 8.5}, 1.4, 1.2), Ellipse({20.7, 8.7}, 1.3, 1.2),
                Ellipse({20.6, 11.9}, 1.2, 1.1)};
  return wing;
}

WingArt Hindwing() {
  // The front edge lies mostly under the forewing; the inner edge runs along
  // the abdomen.
  const std::vector<Point> front_edge{{0.8, 15.5}, {5.0, 15.8}, {10.0, 16.8}, {14.0, 18.2}};
  const std::vector<Point> outer_edge{{17.2, 20.0}, {19.2, 22.0}, {20.3, 24.5}, {20.5, 27.0},
                                      {19.8, 29.6}, {18.3, 32.0}, {16.2, 34.2}, {13.6, 36.0},
                                      {10.6, 37.3}, {7.8, 37.85}};
  const std::vector<Point> inner_edge{{5.6, 37.6}, {3.8, 36.3}, {2.5, 33.6},
                                      {1.6, 29.6}, {1.0, 25.0}, {0.8, 20.0}};
  WingArt wing;
  wing.outline = Join({front_edge, outer_edge, inner_edge});
  wing.outer_edge = outer_edge;
  wing.veins = {{{1.8, 21.0}, {19.8, 24.5}},
                {{1.8, 22.4}, {19.0, 30.5}},
                {{1.9, 23.6}, {14.5, 35.2}},
                {{2.0, 24.8}, {8.8, 37.4}}};
  wing.root = Ellipse({0.5, 22.0}, 4.5, 6.0);
  return wing;
}

// How a frame shows the butterfly.
struct Pose {
  double spread;         // the wings' width seen from above: 1 open flat, near 0 closed
  bool wings_over_body;  // closed wings stand over the body and hide it
  std::optional<double> shadow_shift;  // the flat shadow's offset to the right, if any
};

constexpr std::array<Pose, 5> kPoses{{
    {1.00, false, std::nullopt},  // wings spread flat
    {0.79, false, 0.0},           // raised a little: the shadow shows beyond the right wing
    {0.66, false, 1.0},
    {0.36, false, 1.0},
    {0.16, true, 1.0},  // closed, seen edge-on
}};

// A wing placed on the picture, right of the body; the left wing is its
// mirror image.
struct PlacedWing {
  Polygon outline, root, band, tip;
  std::vector<Polygon> spots;
  std::vector<Segment> veins;
  std::vector<Segment> outer_edge;
  double light;  // 1 for a wing that faces the light as it does lying flat
  double vein;   // half the width of a vein as seen
};

Point Place(Point wing_point, double spread, double shift = 0) {
  return {kAxis + shift + spread * wing_point.x, wing_point.y};
}

Polygon Place(const Polygon& polygon, double spread, double shift = 0) {
  Polygon placed;
  for (const Point p : polygon) placed.push_back(Place(p, spread, shift));
  return placed;
}

PlacedWing Place(const WingArt& art, double spread, double light) {
  PlacedWing wing{Place(art.outline, spread),
                  Place(art.root, spread),
                  Place(art.band, spread),
                  Place(art.tip, spread),
                  {},
                  {},
                  {},
                  light,
                  // Veins run along the wing, so a wing seen from its edge hides them.
                  kVein * std::min(1.0, spread / 0.5)};
  for (const auto& spot : art.spots) wing.spots.push_back(Place(spot, spread));
  for (const auto& vein : art.veins)
    wing.veins.push_back({Place(vein.a, spread), Place(vein.b, spread)});
  for (std::size_t i = 1; i < art.outer_edge.size(); ++i)
    wing.outer_edge.push_back(
        {Place(art.outer_edge[i - 1], spread), Place(art.outer_edge[i], spread)});
  return wing;
}

Rgb Lit(Rgb colour, double light) {
  const auto scale = [light](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::lround(c * light));
  };
  return {scale(colour.r), scale(colour.g), scale(colour.b)};
}

// Outline and veins are measured on the picture, so they keep their width on
// a wing seen at a slant.
std::optional<Rgb> WingColour(const PlacedWing& wing, Point p) {
  if (!Inside(wing.outline, p)) return std::nullopt;
  if (DistanceToOutline(wing.outline, p) < kEdge) return paint::kBlack;
  for (const auto& edge : wing.outer_edge)
    if (Distance(p, edge) < kMargin) return paint::kBlack;
  if (!wing.tip.empty() && Inside(wing.tip, p)) {
    for (const auto& spot : wing.spots)
      if (Inside(spot, p)) return Lit(paint::kPaleYellow, wing.light);
    return paint::kBlack;
  }
  if (!wing.band.empty() && Inside(wing.band, p)) return Lit(paint::kCream, wing.light);
  for (const auto& vein : wing.veins)
    if (Distance(p, vein) < wing.vein) return paint::kBlack;
  if (Inside(wing.root, p)) return Lit(paint::kDeepOrange, wing.light);
  return Lit(paint::kOrange, wing.light);
}

class Butterfly {
 public:
  explicit Butterfly(const Pose& pose) : pose_(pose) {
    // The light comes from the upper left (the shadow falls to the right): a
    // rising left wing turns away from it and darkens.
    const double left_light = 1.0 - 0.3 * std::sqrt(1.0 - pose.spread * pose.spread);
    // The forewing lies over the hindwing.
    left_ = {Place(Forewing(), pose.spread, left_light),
             Place(Hindwing(), pose.spread, left_light)};
    right_ = {Place(Forewing(), pose.spread, 1.0), Place(Hindwing(), pose.spread, 1.0)};
    if (pose.shadow_shift) {
      // The shadow keeps the shape of the open right wings: the more the wings
      // rise, the more of it shows beside them.
      shadow_.push_back(Place(Forewing().outline, 1.0, *pose.shadow_shift));
      shadow_.push_back(Place(Hindwing().outline, 1.0, *pose.shadow_shift));
    }
    body_ = {{Ellipse({kAxis, 8.8}, 1.0, 1.1), paint::kHead},
             {Ellipse({kAxis, 13.6}, 1.0, 3.9), paint::kBody},
             {Ellipse({kAxis, 24.6}, 0.9, 8.0), paint::kBody}};
  }

  std::optional<Rgb> At(Point p) const {
    // The left half is looked up in the right one, mirrored, so the open
    // butterfly is exactly symmetric.
    const bool left = p.x < kAxis;
    const Point mirrored = left ? Point{2 * kAxis - p.x, p.y} : p;
    const auto& wings = left ? left_ : right_;
    if (pose_.wings_over_body) {
      if (auto colour = Wings(wings, mirrored)) return colour;
      if (auto colour = Body(mirrored)) return colour;
    } else {
      if (auto colour = Body(mirrored)) return colour;
      if (auto colour = Wings(wings, mirrored)) return colour;
    }
    for (const auto& part : shadow_)
      if (Inside(part, p)) return paint::kShadow;
    return std::nullopt;
  }

 private:
  static std::optional<Rgb> Wings(const std::vector<PlacedWing>& wings, Point p) {
    for (const auto& wing : wings)
      if (auto colour = WingColour(wing, p)) return colour;
    return std::nullopt;
  }
  std::optional<Rgb> Body(Point p) const {
    for (const auto& [shape, colour] : body_)
      if (Inside(shape, p)) return colour;
    return std::nullopt;
  }

  Pose pose_;
  std::vector<PlacedWing> left_, right_;
  std::vector<Polygon> shadow_;
  std::vector<std::pair<Polygon, Rgb>> body_;
};

// The picture before it gets its palette: a colour or nothing for each pixel.
using Canvas = std::array<std::optional<Rgb>, kSize * kSize>;

// A pixel is drawn when at least half its samples hit the butterfly; its
// colour is the mean of those samples, so the outline stays sharp against the
// background.
Canvas Render(const Butterfly& butterfly) {
  Canvas canvas;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      int hits = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{column + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples};
          if (const auto colour = butterfly.At(p)) {
            ++hits;
            r += colour->r;
            g += colour->g;
            b += colour->b;
          }
        }
      }
      if (2 * hits < kSamples * kSamples) continue;
      const auto mean = [hits](int sum) {
        return static_cast<std::uint8_t>((2 * sum + hits) / (2 * hits));
      };
      canvas[static_cast<std::size_t>(row * kSize + column)] = Rgb{mean(r), mean(g), mean(b)};
    }
  }
  return canvas;
}

// Thin black antennae, one pixel wide, with a small club at the end. Set pixel
// by pixel over whatever is beneath, so they never move between frames.
void DrawAntennae(Canvas& canvas) {
  const auto line = [&canvas](int x0, int y0, int x1, int y1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + static_cast<int>(std::lround(double(x1 - x0) * i / steps));
      const int y = y0 + static_cast<int>(std::lround(double(y1 - y0) * i / steps));
      canvas[static_cast<std::size_t>(y * kSize + x)] = paint::kBlack;
    }
  };
  line(24, 7, 19, 3);  // left, up to row 3, club on column 18
  line(18, 3, 18, 4);
  line(25, 7, 30, 4);  // right, up to row 4
  line(31, 4, 31, 5);
}

struct IndexedPicture {
  std::vector<GifColorType> palette;  // 256 entries
  int transparent = 0;                // the first entry after the colours used
  std::array<GifPixelType, kSize * kSize> pixels{};
};

// Entry 0 is black; the colours follow in the order the rows first use them;
// the transparent entry comes right after them, and it and every entry above
// it are white.
IndexedPicture Index(const Canvas& canvas) {
  std::vector<Rgb> used{paint::kBlack};
  IndexedPicture picture;
  for (std::size_t i = 0; i < canvas.size(); ++i) {
    if (!canvas[i]) continue;
    auto found = std::find(used.begin(), used.end(), *canvas[i]);
    if (found == used.end()) found = used.insert(used.end(), *canvas[i]);
    picture.pixels[i] = static_cast<GifPixelType>(found - used.begin());
  }
  if (used.size() > 255) {
    std::fprintf(stderr, "draw_frames: %zu colours do not fit the palette\n", used.size());
    std::exit(1);
  }
  picture.transparent = static_cast<int>(used.size());
  for (std::size_t i = 0; i < canvas.size(); ++i)
    if (!canvas[i]) picture.pixels[i] = static_cast<GifPixelType>(picture.transparent);
  picture.palette.assign(256, GifColorType{0xFF, 0xFF, 0xFF});
  for (std::size_t i = 0; i < used.size(); ++i)
    picture.palette[i] = GifColorType{used[i].r, used[i].g, used[i].b};
  return picture;
}

struct GifWriterClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifWriter = std::unique_ptr<GifFileType, GifWriterClose>;

struct ColorMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

int AppendToVector(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out.insert(out.end(), bytes, bytes + length);
  return length;
}

[[noreturn]] void Fail(const char* what, int error) {
  std::fprintf(stderr, "draw_frames: %s: %s\n", what, GifErrorString(error));
  std::exit(1);
}

// One still GIF89a: a 256-entry global table, one control extension with the
// transparent index, one full-size image with no local table.
std::vector<std::uint8_t> Encode(IndexedPicture picture) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifWriter gif(EGifOpen(&out, AppendToVector, &error));
  if (!gif) Fail("cannot start the encoder", error);
  EGifSetGifVersion(gif.get(), true);

  const std::unique_ptr<ColorMapObject, ColorMapFree> map(
      GifMakeMapObject(256, picture.palette.data()));
  if (!map) Fail("cannot make the colour table", E_GIF_ERR_NOT_ENOUGH_MEM);
  if (EGifPutScreenDesc(gif.get(), kSize, kSize, 8, 0, map.get()) == GIF_ERROR)
    Fail("screen descriptor", gif->Error);

  const GraphicsControlBlock control{.DisposalMode = DISPOSAL_UNSPECIFIED,
                                     .UserInputFlag = false,
                                     .DelayTime = 0,
                                     .TransparentColor = picture.transparent};
  std::array<GifByteType, 4> extension{};
  const auto length = EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                       extension.data()) == GIF_ERROR)
    Fail("control extension", gif->Error);

  if (EGifPutImageDesc(gif.get(), 0, 0, kSize, kSize, false, nullptr) == GIF_ERROR)
    Fail("image descriptor", gif->Error);
  for (int row = 0; row < kSize; ++row)
    if (EGifPutLine(gif.get(), &picture.pixels[static_cast<std::size_t>(row * kSize)], kSize) ==
        GIF_ERROR)
      Fail("image data", gif->Error);

  // Closing writes the trailer, so its result matters.
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) Fail("trailer", error);
  return out;
}

// The icon: the open butterfly at each size, sampled from the same shapes.
constexpr std::array<int, 4> kIconSizes{16, 32, 48, 256};
// The square of the frames' pixel grid drawn: the frames' width, centred on
// the butterfly, whose antennae reach up to row 3 and hindwings down to row 37.
constexpr double kIconTop = 20.5 - kSize / 2.0;

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The antennae as lines through the pixels the frames set, at least about a
// pixel wide at every size, so that they still show at 16.
bool OnAntenna(Point p, double half_width) {
  constexpr std::array<Segment, 4> kAntennae{{{{24.5, 7.5}, {19.5, 3.5}},
                                              {{18.5, 3.5}, {18.5, 4.5}},
                                              {{25.5, 7.5}, {30.5, 4.5}},
                                              {{31.5, 4.5}, {31.5, 5.5}}}};
  return std::any_of(kAntennae.begin(), kAntennae.end(),
                     [&](const Segment& s) { return Distance(p, s) < half_width; });
}

// Each pixel's colour is the mean of the samples that hit the butterfly and
// its alpha the share of them, so the outline is smooth at every size.
std::vector<Rgba> RenderIcon(const Butterfly& butterfly, int size) {
  const double scale = static_cast<double>(kSize) / size;  // frame pixels per icon pixel
  const int samples = std::max(kSamples, static_cast<int>(std::ceil(kSamples * scale)));
  const double antenna = std::max(0.5, 0.35 * scale);
  std::vector<Rgba> pixels(static_cast<std::size_t>(size * size));
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      int hits = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const Point p{(column + (sx + 0.5) / samples) * scale,
                        kIconTop + (row + (sy + 0.5) / samples) * scale};
          const auto colour = OnAntenna(p, antenna) ? paint::kBlack : butterfly.At(p);
          if (!colour) continue;
          ++hits;
          r += colour->r;
          g += colour->g;
          b += colour->b;
        }
      }
      if (hits == 0) continue;
      const auto mean = [hits](int sum) {
        return static_cast<std::uint8_t>((2 * sum + hits) / (2 * hits));
      };
      const int all = samples * samples;
      pixels[static_cast<std::size_t>(row * size + column)] = {
          mean(r), mean(g), mean(b), static_cast<std::uint8_t>((510 * hits + all) / (2 * all))};
    }
  }
  return pixels;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The small sizes as the DIB every Windows reads in an icon: a 40-byte
// BITMAPINFOHEADER of twice the height (colour and mask), bottom-up BGRA rows,
// then the 1-bit AND mask (set where fully transparent), rows padded to 4 bytes.
std::vector<std::uint8_t> IconDib(const std::vector<Rgba>& pixels, int size) {
  std::vector<std::uint8_t> out;
  const auto n = static_cast<std::uint32_t>(size);
  const std::uint32_t mask_row = (n + 31) / 32 * 4;
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, n, 4);
  PutLittleEndian(out, 2 * n, 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 32, 2);  // bits per pixel
  PutLittleEndian(out, 0, 4);   // BI_RGB
  PutLittleEndian(out, n * n * 4 + n * mask_row, 4);
  for (int i = 0; i < 4; ++i) PutLittleEndian(out, 0, 4);  // resolution, colours
  for (int row = size - 1; row >= 0; --row) {
    for (int column = 0; column < size; ++column) {
      const Rgba& p = pixels[static_cast<std::size_t>(row * size + column)];
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  for (int row = size - 1; row >= 0; --row) {
    std::vector<std::uint8_t> bits(mask_row);
    for (int column = 0; column < size; ++column)
      if (pixels[static_cast<std::size_t>(row * size + column)].a == 0)
        bits[static_cast<std::size_t>(column / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (column % 8));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

void AppendPng(png_structp png, png_bytep bytes, png_size_t length) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out.insert(out.end(), bytes, bytes + length);
}

[[noreturn]] void FailPng(png_structp, png_const_charp message) {
  std::fprintf(stderr, "draw_frames: PNG: %s\n", message);
  std::exit(1);
}

// The 256-pixel size as a PNG, as icons have it since Windows Vista: as a DIB
// it would be 260 KiB. No time chunk, so it is the same on every run.
std::vector<std::uint8_t> IconPng(const std::vector<Rgba>& pixels, int size) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) FailPng(png, "cannot start the encoder");
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(Rgba) == 4);
  for (int row = 0; row < size; ++row) {
    const Rgba* line = &pixels[static_cast<std::size_t>(row * size)];
    png_write_row(png, reinterpret_cast<png_const_bytep>(line));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An .ico file: the 6-byte header, a 16-byte entry for each image (a width
// and height of 0 stand for 256), then the images.
std::vector<std::uint8_t> Icon() {
  const Butterfly open(kPoses[0]);
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : kIconSizes) {
    const auto pixels = RenderIcon(open, size);
    images.push_back(size < 256 ? IconDib(pixels, size) : IconPng(pixels, size));
  }
  std::vector<std::uint8_t> out;
  PutLittleEndian(out, 0, 2);
  PutLittleEndian(out, 1, 2);  // an icon, not a cursor
  PutLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint32_t>(kIconSizes[i] % 256);
    PutLittleEndian(out, side, 1);
    PutLittleEndian(out, side, 1);
    PutLittleEndian(out, 0, 2);  // no palette, reserved
    PutLittleEndian(out, 1, 2);  // planes
    PutLittleEndian(out, 32, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(images[i].size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (file.flush()) return true;
  std::fprintf(stderr, "draw_frames: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--icon") == 0) return WriteFile(argv[2], Icon()) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_frames <out-dir> | draw_frames --icon <file.ico>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (std::size_t frame = 0; frame < kPoses.size(); ++frame) {
    Canvas canvas = Render(Butterfly(kPoses[frame]));
    DrawAntennae(canvas);
    if (!WriteFile(dir / ("frame" + std::to_string(frame) + ".gif"), Encode(Index(canvas))))
      return 1;
  }
  return 0;
}
