/*
 * Paints small RGB images from formulas. MakeTexture turns a file name into a painter, a size and
 * a brightness; Paint then calls the painter once per pixel and converts the colours to bytes.
 * Painters depend on nothing but their coordinates, and their irregularity comes from Hash by way
 * of Noise and Fbm, so they can run in any order. Colours stay unclamped floats until Paint stores
 * them.
 */
#include "tools/assetgen/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr float kPi = 3.14159265f;

// Channels are meant for 0 to 1 but may go above it while colours are being scaled; Paint does the
// clamping.
struct TRGB {
    float r, g, b;
};

TRGB Mix(const TRGB& a, const TRGB& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
TRGB Mul(const TRGB& a, float s) { return {a.r * s, a.g * s, a.b * s}; }

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// Eases from 0 at e0 to 1 at e1. The edges may be given in falling order, which turns the step
// round: Smooth(0.47, 0.44, x) is 0 at 0.47, 0.5 at 0.455 and 1 at 0.44. Equal edges would divide
// by zero.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Integer hash to [0, 1): the only source of "randomness", so every build paints the same.
float Hash(int x, int y, int seed) {
    // The arithmetic is unsigned so that overflow wraps in a defined way, also for negative
    // coordinates.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the quotient cannot round up to 1.
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Value noise that wraps every `period` cells, so the textures tile without seams.
float Noise(float s, float t, int period, int seed) {
    const float x = s * period, y = t * period;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // The remainder of a negative number is negative in C++, hence the second one: with period 8,
    // cell -1 becomes 7 and cell 8 becomes 0.
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    // Eased weights flatten the slope at cell borders, so the grid does not show as creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Three layers of noise, each twice as fine as the one before. The weights add up to 1, so the sum
// keeps the range of Noise, and doubled periods still wrap at the same place.
float Fbm(float s, float t, int period, int seed) {
    return 0.55f * Noise(s, t, period, seed) + 0.3f * Noise(s, t, period * 2, seed + 1) +
           0.15f * Noise(s, t, period * 4, seed + 2);
}

using TPainter = std::function<TRGB(float s, float t)>;

TImage Paint(int w, int h, const TPainter& painter, float shade) {
    TImage img;
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, so s and t stay strictly between 0 and 1 and the painters'
            // casts to int give valid cell numbers. In a 32-pixel row the first sample is 0.5/32 =
            // 0.015625.
            const TRGB c = Mul(painter((x + 0.5f) / w, (y + 0.5f) / h), shade);
            uint8_t* p = &img.rgb[(static_cast<size_t>(y) * w + x) * 3];
            // Clamping first is what keeps an overbright channel, such as 1.1, from wrapping round
            // in the byte; it is stored as 255.
            p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255.0f));
        }
    return img;
}

// ---- room materials; (s, t) in 0..1 over one repeat of the texture ----

// Two by two tiles, cream and terracotta in a checker, with grey grout.
TRGB Tiles(float s, float t) {
    const int ix = static_cast<int>(s * 2), iy = static_cast<int>(t * 2);
    const float fx = s * 2 - ix, fy = t * 2 - iy;
    const TRGB cream{0.84f, 0.78f, 0.66f}, terra{0.70f, 0.42f, 0.30f}, grout{0.50f, 0.47f, 0.43f};
    TRGB c = ((ix + iy) % 2) ? terra : cream;
    c = Mul(c, 0.92f + 0.12f * Fbm(s, t, 8, 11));
    // Distance to the nearest tile edge, in tile widths. At 64 pixels a tile spans 32, so the
    // outermost pixel centre lies at 0.0156 and is nearly pure grout, while the next, at 0.047, is
    // all tile.
    const float edge = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
    return Mix(grout, c, Smooth(0.015f, 0.04f, edge));
}

// Planks along s, four across t, each its own tone, with grain.
TRGB WoodBase(float s, float t, const TRGB& light, const TRGB& dark) {
    const int plank = static_cast<int>(t * 4);
    const float ft = t * 4 - plank;
    const float tone = Hash(plank, 0, 5);
    // Five sine waves across each plank, bent by noise so that the grain lines wander.
    const float grain = 0.5f + 0.5f * std::sin((t * 4 + 0.35f * Fbm(s, t, 4, 7 + plank)) * 2 * kPi * 5);
    TRGB c = Mix(dark, light, 0.35f + 0.4f * tone + 0.25f * grain);
    c = Mul(c, 0.93f + 0.1f * Noise(s, t, 16, 9));
    const float seam = std::min(ft, 1 - ft);
    // Staggered butt joints break the planks into lengths.
    const float joint = std::fabs(std::fmod(s + 0.37f * plank, 1.0f) - 0.5f);
    const float gap = std::min(Smooth(0.0f, 0.06f, seam), Smooth(0.0f, 0.012f, joint));
    return Mul(c, 0.55f + 0.45f * gap);
}

TRGB Wood(float s, float t) { return WoodBase(s, t, {0.78f, 0.56f, 0.34f}, {0.50f, 0.32f, 0.17f}); }
TRGB DarkWood(float s, float t) { return WoodBase(s, t, {0.46f, 0.28f, 0.16f}, {0.25f, 0.14f, 0.08f}); }

// Running bond brickwork, four courses per repeat.
TRGB Brick(float s, float t) {
    const int row = static_cast<int>(t * 4);
    const float ft = t * 4 - row;
    // Odd courses move by half a brick.
    const float bs = s * 2 + (row % 2) * 0.5f;
    const int col = static_cast<int>(std::floor(bs));
    const float fs = bs - col;
    const TRGB mortar{0.72f, 0.68f, 0.60f};
    const float tone = Hash(col & 1, row, 3) * 0.6f + Hash(col, row, 4) * 0.4f;
    TRGB c = Mix(TRGB{0.52f, 0.22f, 0.15f}, TRGB{0.70f, 0.36f, 0.24f}, tone);
    c = Mul(c, 0.88f + 0.18f * Fbm(s, t, 8, 21));
    // A brick spans half the repeat in s but a quarter in t. Halving the vertical distance puts
    // both in brick widths, so level and upright joints come out equally thick.
    const float edge = std::min(std::min(ft, 1 - ft) * 0.5f, std::min(fs, 1 - fs));
    return Mix(mortar, c, Smooth(0.02f, 0.045f, edge));
}

TRGB Plaster(float s, float t) { return Mul(TRGB{0.93f, 0.87f, 0.76f}, 0.93f + 0.09f * Fbm(s, t, 6, 31)); }

// A woven upholstery: fine checks of two greens.
TRGB Fabric(float s, float t) {
    // 32 checks over 64 pixels make each check two pixels wide; a finer weave would fall below the
    // pixel grid.
    const float weave = ((static_cast<int>(s * 32) + static_cast<int>(t * 32)) % 2) ? 1.0f : 0.86f;
    const float stripe = Smooth(0.4f, 0.5f, std::fabs(std::fmod(s * 4, 1.0f) - 0.5f) * 2);
    TRGB c = Mix(TRGB{0.20f, 0.42f, 0.30f}, TRGB{0.13f, 0.30f, 0.22f}, stripe);
    return Mul(c, weave * (0.92f + 0.1f * Noise(s, t, 8, 41)));
}

TRGB Leather(float s, float t) { return Mul(TRGB{0.48f, 0.18f, 0.12f}, 0.85f + 0.2f * Fbm(s, t, 8, 45)); }

TRGB Stone(float s, float t) {
    TRGB c = Mix(TRGB{0.62f, 0.58f, 0.52f}, TRGB{0.80f, 0.76f, 0.70f}, Fbm(s, t, 4, 51));
    const float course = std::fabs(std::fmod(t * 2, 1.0f) - 0.5f);
    // course reaches 0.5 at t = 0 and t = 0.5, so the edges are passed in falling order to darken
    // the joints there to 0.7.
    return Mul(c, 0.7f + 0.3f * Smooth(0.47f, 0.44f, course));
}

TRGB Metal(float s, float t) {
    (void)s;
    return Mul(TRGB{0.70f, 0.72f, 0.75f}, 0.8f + 0.2f * Noise(0.0f, t, 32, 61) + 0.1f * std::sin(t * 2 * kPi));
}

// A window onto a bright street: sky, a far house front, white frame with a cross bar.
TRGB Window(float s, float t) {
    TRGB c = Mix(TRGB{0.80f, 0.88f, 0.95f}, TRGB{0.45f, 0.65f, 0.92f}, t);
    if (t < 0.35f + 0.1f * std::sin(s * 9)) c = Mix(TRGB{0.85f, 0.75f, 0.60f}, TRGB{0.75f, 0.62f, 0.48f}, Noise(s, t, 4, 71));
    const float fx = std::min(std::min(s, 1 - s), std::fabs(s - 0.5f));
    // The distance to the outer edge and to the bar are merged by min, so a single width test
    // draws both the frame and the cross bars.
    const float fy = std::min(std::min(t, 1 - t), std::fabs(t - 0.55f));
    if (std::min(fx, fy) < 0.035f) c = TRGB{0.95f, 0.94f, 0.90f};
    return c;
}

// Three shelves of bottles in many colours on a dark back.
TRGB Bottles(float s, float t) {
    const int shelf = static_cast<int>(t * 3);
    const float ft = t * 3 - shelf;
    if (ft < 0.08f) return TRGB{0.40f, 0.26f, 0.14f};
    const int slot = static_cast<int>(s * 12);
    const float fs = s * 12 - slot;
    // Shoulder height, between 0.45 and 0.85 of the shelf. The neck adds 0.15, so a bottle always
    // ends below the next shelf.
    const float h = 0.45f + 0.4f * Hash(slot, shelf, 81);
    const float neck = ft > h ? 0.12f : 0.32f;
    if (ft < h + 0.15f && std::fabs(fs - 0.5f) < neck) {
        static const TRGB colours[] = {{0.15f, 0.45f, 0.20f}, {0.55f, 0.25f, 0.10f}, {0.75f, 0.65f, 0.30f},
                                       {0.35f, 0.10f, 0.15f}, {0.80f, 0.82f, 0.85f}, {0.20f, 0.30f, 0.55f}};
        // Hash stays below 1, so the index runs from 0 to 5. Its seed differs from that of the
        // height, which keeps colour and height independent.
        const TRGB c = colours[static_cast<int>(Hash(slot, shelf, 82) * 6) % 6];
        return Mul(c, 0.75f + 0.5f * Smooth(0.5f, 0.2f, std::fabs(fs - 0.42f)));
    }
    return TRGB{0.16f, 0.11f, 0.08f};
}

// A chalk menu board: a frame and lines of "writing".
TRGB Chalk(float s, float t) {
    if (s < 0.05f || s > 0.95f || t < 0.07f || t > 0.93f) return TRGB{0.45f, 0.30f, 0.16f};
    TRGB c{0.13f, 0.20f, 0.16f};
    const int line = static_cast<int>(t * 9);
    const float fl = t * 9 - line;
    // Lengths lie between 0.55 and 0.85, so after the factor 0.8 the longest line ends near s =
    // 0.8, well inside the frame. The noise test below breaks each line into separate strokes.
    const float len = line == 7 ? 0.6f : 0.55f + 0.3f * Hash(line, 0, 91);
    if (line >= 1 && line <= 7 && fl > 0.35f && fl < 0.6f && s > 0.12f && s < 0.12f + len * 0.8f &&
        Noise(s * 3, t, 24, 92 + line) > 0.35f)
        c = TRGB{0.85f, 0.86f, 0.80f};
    return c;
}

// Clipped box hedge: leaf clusters in two greens.
TRGB Foliage(float s, float t) {
    const float n = Fbm(s, t, 8, 121);
    const float leaf = Noise(s, t, 32, 122);
    TRGB c = Mix(TRGB{0.10f, 0.28f, 0.09f}, TRGB{0.32f, 0.55f, 0.20f}, n);
    return Mul(c, 0.7f + 0.45f * leaf);
}

TRGB Terracotta(float s, float t) { return Mul(TRGB{0.72f, 0.38f, 0.24f}, 0.9f + 0.15f * Fbm(s, t, 4, 131) - 0.1f * Smooth(0.85f, 0.95f, t)); }

// A framed picture: hills under an evening sky, painted in a few broad strokes.
TRGB Painting(float s, float t) {
    if (s < 0.06f || s > 0.94f || t < 0.06f || t > 0.94f) return TRGB{0.55f, 0.40f, 0.16f};
    TRGB c = Mix(TRGB{0.95f, 0.70f, 0.45f}, TRGB{0.35f, 0.45f, 0.75f}, Smooth(0.4f, 0.9f, t));
    const float hill1 = 0.45f + 0.12f * std::sin(s * 7.0f) + 0.05f * std::sin(s * 19.0f);
    const float hill2 = 0.30f + 0.08f * std::sin(s * 11.0f + 1.0f);
    // Order matters: the second hill is painted over the first, and both over the sky.
    if (t < hill1) c = Mix(TRGB{0.30f, 0.40f, 0.25f}, TRGB{0.45f, 0.55f, 0.30f}, Noise(s, t, 8, 141));
    if (t < hill2) c = Mix(TRGB{0.45f, 0.38f, 0.20f}, TRGB{0.62f, 0.52f, 0.28f}, Noise(s, t, 8, 142));
    // A squared distance, so the limit 0.006 means a radius of about 0.077. The disc's lowest
    // point is near t = 0.60, clear of the hills, which reach only about 0.37 at s = 0.7.
    const float sun = (s - 0.7f) * (s - 0.7f) + (t - 0.68f) * (t - 0.68f);
    if (sun < 0.006f) c = TRGB{1.0f, 0.90f, 0.6f};
    return Mul(c, 0.9f + 0.15f * Noise(s * 2, t * 2, 16, 143));
}

// A woven rug: a border, a field and a row of diamonds.
TRGB Rug(float s, float t) {
    const float e = std::min(std::min(s, 1 - s), std::min(t, 1 - t));
    if (e < 0.05f) return TRGB{0.80f, 0.70f, 0.45f};
    if (e < 0.12f) return TRGB{0.20f, 0.22f, 0.45f};
    // A sum of absolute distances has diamond-shaped contours. Four fit along s; d < 0.3 gives
    // each a half width of 0.3 / 4 = 0.075 in s and a half height of 0.3 / 1.4 = 0.21 in t. The
    // band from 0.33 to 0.39 outlines them.
    const float d = std::fabs(std::fmod(s * 4, 1.0f) - 0.5f) + std::fabs(t - 0.5f) * 1.4f;
    TRGB c = d < 0.3f ? TRGB{0.85f, 0.65f, 0.30f} : TRGB{0.58f, 0.14f, 0.12f};
    if (std::fabs(d - 0.36f) < 0.03f) c = TRGB{0.20f, 0.22f, 0.45f};
    return Mul(c, 0.9f + 0.12f * Noise(s, t, 32, 151));
}

TRGB Lamp(float s, float t) { return Mix(TRGB{1.0f, 0.93f, 0.70f}, TRGB{0.95f, 0.70f, 0.35f}, std::fabs(t - 0.5f) * 2 + 0.1f * s); }
TRGB Piano(float s, float t) { return Mul(TRGB{0.09f, 0.08f, 0.08f}, 0.8f + 0.6f * Smooth(0.3f, 0.5f, std::fabs(s - t))); }

// The table is static, so the returned pointer stays valid for the whole run. An unknown name
// gives null and leaves size untouched.
const TPainter* FindMaterial(const std::string& name, int& size) {
    struct Entry {
        const char* name;
        int size;
        TPainter painter;
    };
    static const Entry table[] = {
        {"tiles", 64, Tiles},   {"wood", 128, Wood},       {"darkwood", 64, DarkWood}, {"brick", 64, Brick},
        {"plaster", 32, Plaster}, {"fabric", 64, Fabric},  {"stone", 64, Stone},       {"metal", 32, Metal},
        {"window", 64, Window}, {"bottles", 128, Bottles}, {"chalk", 64, Chalk},       {"lamp", 16, Lamp},
        {"piano", 32, Piano},   {"leather", 32, Leather},  {"foliage", 64, Foliage},   {"terracotta", 32, Terracotta},
        {"painting", 64, Painting}, {"rug", 128, Rug},
    };
    for (const Entry& e : table)
        if (name == e.name) {
            size = e.size;
            return &e.painter;
        }
    return nullptr;
}

// ---- the character ----

// Brightness along the light ramp: deep but not black shadow, a touch over full light.
float Ramp(float u) { return 0.38f + 0.72f * std::pow(Clamp01(u), 1.15f); }

TRGB Skin(float, float) { return TRGB{0.92f, 0.70f, 0.56f}; }
TRGB Shirt(float, float t) {
    // Broad horizontal stripes, the easiest thing to read on a small running figure.
    const float stripe = Smooth(0.42f, 0.5f, std::fabs(std::fmod(t * 2, 1.0f) - 0.5f) * 2);
    return Mix(TRGB{0.80f, 0.16f, 0.14f}, TRGB{0.93f, 0.90f, 0.84f}, stripe);
}
TRGB Trousers(float s, float t) { return Mul(TRGB{0.22f, 0.30f, 0.50f}, 0.9f + 0.15f * Noise(s * 0.2f, t, 16, 101)); }
TRGB Shoes(float, float t) { return t < 0.2f ? TRGB{0.85f, 0.83f, 0.78f} : TRGB{0.36f, 0.21f, 0.12f}; }

// Multiplies the pattern by the light ramp along s. The shade passed to Paint is 1 because the
// light already lies in that ramp.
TImage PaintRamp(TRGB (*colour)(float, float)) {
    return Paint(32, 32, [colour](float s, float t) { return Mul(colour(s, t), Ramp(s)); }, 1.0f);
}

// The head: longitude theta = 2 pi u (0 at the back, pi at the face, -y), latitude
// psi = pi v from the chin pole up.
TRGB Head(float u, float v) {
    const float theta = 2 * kPi * u, psi = kPi * v;
    // The unit normal of a sphere at this point, needed for the light at the end. At u = v = 0.5
    // it is (0, -1, 0), straight out of the face.
    const float nx = std::sin(theta) * std::sin(psi), ny = std::cos(theta) * std::sin(psi), nz = -std::cos(psi);
    const float a = theta - kPi;  // across the face, + toward the character's left (+x)
    const float e = psi - kPi / 2;  // up the face
    // The features are placed by this absolute angle alone, so drawing one eye or brow draws its
    // mirror image too.
    const float aa = std::fabs(a);
    TRGB c = Skin(0, 0);
    // Angle above which hair grows, in radians from the equator: 0.42 over the forehead, 0 at the
    // sides once aa passes 1.7, and -0.55 at the back, where the hair reaches the nape.
    const float hairline = 0.42f - 0.42f * Smooth(0.9f, 1.7f, aa) - 0.55f * Smooth(1.9f, 2.8f, aa);
    if (e > hairline) {
        c = Mix(TRGB{0.30f, 0.17f, 0.09f}, TRGB{0.20f, 0.11f, 0.06f}, Noise(u * 4, v, 32, 111));
    } else {
        const float ex = std::fabs(aa - 0.40f), ey = e - 0.10f;
        const float eye = (ex / 0.16f) * (ex / 0.16f) + (ey / 0.085f) * (ey / 0.085f);
        // Later tests paint over earlier ones, so the white has to come before the iris. The white
        // is an ellipse of half axes 0.16 and 0.085; the iris, a circle of radius 0.075, fits
        // inside its height.
        if (eye < 1.0f) c = TRGB{0.95f, 0.95f, 0.93f};
        if ((ex / 0.075f) * (ex / 0.075f) + (ey / 0.075f) * (ey / 0.075f) < 1.0f) c = TRGB{0.25f, 0.17f, 0.10f};
        if (std::fabs(e - 0.26f + 0.15f * ex) < 0.035f && ex < 0.19f) c = TRGB{0.28f, 0.16f, 0.09f};
        // The half height shrinks from 0.04 in the middle to 0.016 at aa = 0.24, which tapers the
        // mouth toward its corners.
        if (std::fabs(e + 0.30f) < 0.04f - aa * 0.1f && aa < 0.24f) c = TRGB{0.62f, 0.25f, 0.22f};
        if (aa < 0.07f && e < 0.05f && e > -0.14f) c = Mul(c, 0.9f);  // the shade beside the nose
    }
    return Mul(c, Ramp(CharacterLightU(nx, ny, nz)));
}

}  // namespace

// The normal need not have unit length, as it is divided out. A normal facing the light gives
// about 0.96, one facing away about 0.04, and one at right angles 0.5; a zero normal also gets
// 0.5.
float CharacterLightU(float nx, float ny, float nz) {
    const float lx = 0.30f, ly = -0.35f, lz = 0.89f;  // normalised to within 1e-3
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float d = len > 0 ? (nx * lx + ny * ly + nz * lz) / len : 0.0f;
    // Kept off 0 and 1 so the linear filter never reaches across the wrap.
    return 0.04f + 0.92f * (0.5f + 0.5f * d);
}

// image is assigned only when the name is known; on false it keeps its former contents.
bool MakeTexture(const std::string& fileName, TImage& image) {
    if (fileName == "skin.bmp") return image = PaintRamp(Skin), true;
    if (fileName == "shirt.bmp") return image = PaintRamp(Shirt), true;
    if (fileName == "trousers.bmp") return image = PaintRamp(Trousers), true;
    if (fileName == "shoes.bmp") return image = PaintRamp(Shoes), true;
    if (fileName == "head.bmp") return image = Paint(64, 64, Head, 1.0f), true;

    // "<material>_<side>.bmp"
    const size_t us = fileName.rfind('_');
    // Exactly one letter and the extension must follow the last underscore: in "wood_t.bmp" it
    // sits at 4 and the length is 4 + 6 = 10. The length test comes first and guarantees that the
    // side letter read below exists.
    if (us == std::string::npos || fileName.size() != us + 6 || fileName.compare(us + 2, 4, ".bmp") != 0) return false;
    float shade;
    switch (fileName[us + 1]) {
    case 't': shade = 1.0f; break;
    case 'x': shade = 0.84f; break;
    case 'y': shade = 0.70f; break;
    case 'b': shade = 0.66f; break;
    default: return false;
    }
    int size = 0;
    const TPainter* painter = FindMaterial(fileName.substr(0, us), size);
    if (!painter) return false;
    image = Paint(size, size, *painter, shade);
    return true;
}
