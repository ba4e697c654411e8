/*
 * Pictures are byte arrays of three bytes a pixel, and the pixel at (x, y) starts at (y * width +
 * x) * 3 throughout. GL enters only where a mark is drawn and where the finished buffer is read
 * back; filling, pasting, lettering and halving then work on memory alone and need no context.
 * Paste and Text change the sheet they are given, so later calls cover earlier ones.
 */
#include "tools/preview/canvas.h"

#include <algorithm>

#include <stb/stb_easy_font.h>

#include "model/opengl.h"

TCanvas Blank(int width, int height, TColour colour) {
    TCanvas c{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (size_t i = 0; i < c.rgb.size(); i += 3) c.rgb[i] = colour.r, c.rgb[i + 1] = colour.g, c.rgb[i + 2] = colour.b;
    return c;
}

void MarkLine(float x0, float y0, float z0, float x1, float y1, float z1, TColour c) {
    glColor3ub(c.r, c.g, c.b);
    glBegin(GL_LINES);
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
    glEnd();
}

TCanvas ReadFramebuffer(int width, int height) {
    glFinish();
    std::vector<uint8_t> up(static_cast<size_t>(width) * height * 3);
    // GL pads rows to 4 bytes by default: a row of 3 pixels would take 12 bytes instead of 9, and
    // the read would run past a tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, up.data());
    TCanvas c{width, height, std::vector<uint8_t>(up.size())};
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&up[static_cast<size_t>(height - 1 - y) * row], row, &c.rgb[static_cast<size_t>(y) * row]);
    return c;
}

// Pixels outside the sheet are skipped one by one, so x and y may be negative or the picture may
// hang over an edge.
void Paste(TCanvas& sheet, const TCanvas& picture, int x, int y) {
    for (int py = 0; py < picture.height; ++py) {
        const int sy = y + py;
        if (sy < 0 || sy >= sheet.height) continue;
        for (int px = 0; px < picture.width; ++px) {
            const int sx = x + px;
            if (sx < 0 || sx >= sheet.width) continue;
            std::copy_n(&picture.rgb[(static_cast<size_t>(py) * picture.width + px) * 3], 3,
                        &sheet.rgb[(static_cast<size_t>(sy) * sheet.width + sx) * 3]);
        }
    }
}

void Text(TCanvas& sheet, int x, int y, const std::string& text, TColour colour, int scale) {
    // One quad takes 64 bytes, so 3125 fit, and stb_easy_font stops adding quads when the buffer
    // is full. Being static, the buffer is shared by all calls, which must not overlap.
    static char quads[200000];
    std::vector<char> s(text.begin(), text.end());
    s.push_back('\0');
    const int n = stb_easy_font_print(0, 0, s.data(), nullptr, quads, sizeof quads);
    const float* v = reinterpret_cast<const float*>(quads);
    for (int pass = 0; pass < 2; ++pass)  // the outline first, then the letters over it
        for (int q = 0; q < n; ++q) {
            const float* quad = v + 16 * q;  // four vertices of x, y, z and a packed colour
            // Floats 0 and 1 are the first corner, 8 and 9 the opposite one. With x = 10 and scale
            // 2, a quad from 3 to 4 covers pixels 16 and 17, and its outline 15 to 18.
            const int x0 = x + scale * static_cast<int>(quad[0]), y0 = y + scale * static_cast<int>(quad[1]);
            const int x1 = x + scale * static_cast<int>(quad[8]), y1 = y + scale * static_cast<int>(quad[9]);
            const int grow = pass == 0 ? 1 : 0;
            for (int py = std::max(y0 - grow, 0); py < std::min(y1 + grow, sheet.height); ++py)
                for (int px = std::max(x0 - grow, 0); px < std::min(x1 + grow, sheet.width); ++px) {
                    uint8_t* p = &sheet.rgb[(static_cast<size_t>(py) * sheet.width + px) * 3];
                    const TColour c = pass == 0 ? TColour{0, 0, 0} : colour;
                    p[0] = c.r, p[1] = c.g, p[2] = c.b;
                }
        }
}

// Nothing is clipped here: the caller keeps x and y inside the picture.
TColour PixelAt(const TCanvas& c, int x, int y) {
    const uint8_t* p = &c.rgb[(static_cast<size_t>(y) * c.width + x) * 3];
    return {p[0], p[1], p[2]};
}

TCanvas Halve(const TCanvas& c) {
    // An odd last row or column is dropped: 5 pixels across give 2. The 2 added to each sum rounds
    // to nearest, so a sum of 10 gives 3.
    TCanvas h{c.width / 2, c.height / 2, std::vector<uint8_t>(static_cast<size_t>(c.width / 2) * (c.height / 2) * 3)};
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            for (int k = 0; k < 3; ++k) {
                const auto at = [&](int px, int py) { return c.rgb[(static_cast<size_t>(py) * c.width + px) * 3 + k]; };
                h.rgb[(static_cast<size_t>(y) * h.width + x) * 3 + k] = static_cast<uint8_t>(
                    (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
            }
    return h;
}
