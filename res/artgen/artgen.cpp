// Pellio art generator: draws the program's icons and toolbar strip from simple shapes
// and writes them as 16-colour ICO and BMP files, and 256-colour BMP files.
//
//   artgen <outdir>   writes app.ico, sortmark.ico, toolbar.bmp, draghandle.bmp and dial.bmp
//                     into <outdir>
//
// Output is fully deterministic: the same bytes on every run and every host.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Palette: the standard 16-colour VGA set, in the order Windows uses for 4-bit bitmaps.

enum Colour {
    BLACK = 0, DKRED, DKGREEN, DKYELLOW, DKBLUE, DKMAGENTA, DKCYAN, LTGREY,
    DKGREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE,
    DIALBLUE = 16,  // first colour past the VGA set, 256-colour bitmaps only
    CLEAR = -1  // transparent (icons only)
};

const uint8_t kPalette[16][3] = {  // R, G, B
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// ---------------------------------------------------------------------------------------------
// Image: palette indexes, CLEAR for transparent pixels. Row 0 is the top row.

struct Image {
    int w, h;
    std::vector<int> px;
    Image(int w_, int h_, int fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : CLEAR; }
    void set(int x, int y, int c) {
        if (inside(x, y)) px[size_t(y) * w + x] = c;
    }
};

struct Pt {
    double x, y;
};

// Shapes are rasterised into a mask first (a pixel belongs to a shape when its centre does),
// so that one routine can give every shape the same one-pixel outline.
struct Mask {
    int w, h;
    std::vector<char> on;
    Mask(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * h_, 0) {}
    bool get(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x];
    }
    template <class F> Mask& add(F inShape) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (inShape(x + 0.5, y + 0.5)) on[size_t(y) * w + x] = 1;
        return *this;
    }
    template <class F> Mask& cut(F inShape) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (inShape(x + 0.5, y + 0.5)) on[size_t(y) * w + x] = 0;
        return *this;
    }
};

// Shape predicates, in pixel-edge coordinates (pixel (x, y) covers x..x+1, y..y+1).

auto circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

auto rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A thick line with round ends: every point within r of the segment a-b.
auto capsule(Pt a, Pt b, double r) {
    return [=](double x, double y) {
        double dx = b.x - a.x, dy = b.y - a.y;
        double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
        return ex * ex + ey * ey <= r * r;
    };
}

// Even-odd point-in-polygon test.
auto polygon(std::vector<Pt> pts) {
    return [pts](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& a = pts[i];
            const Pt& b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
}

// Paints a mask: pixels on its edge (a 4-neighbour outside) in `outline`, the others in the
// colour that `fill` gives for their centre. Either may be CLEAR to leave those pixels alone.
template <class F> void paintBy(Image& img, const Mask& m, F fill, int outline) {
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            if (!m.get(x, y)) continue;
            bool edge = !m.get(x - 1, y) || !m.get(x + 1, y) || !m.get(x, y - 1) || !m.get(x, y + 1);
            int c = edge ? outline : fill(x + 0.5, y + 0.5);
            if (c != CLEAR) img.set(x, y, c);
        }
}

void paint(Image& img, const Mask& m, int fill, int outline) {
    paintBy(img, m, [fill](double, double) { return fill; }, outline);
}

// One-pixel line between pixel centres (Bresenham), for small details.
void line(Image& img, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Copies `src` into `dst` at (ox, oy), skipping transparent pixels.
void blit(Image& dst, const Image& src, int ox, int oy) {
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++)
            if (src.get(x, y) != CLEAR) dst.set(ox + x, oy + y, src.get(x, y));
}

// ---------------------------------------------------------------------------------------------
// File writers (little-endian, BMP rows stored bottom-up).

struct Bytes {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(uint8_t(v)); }
    void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
};

// BITMAPINFOHEADER for a 4-bit image of `rows` rows, followed by the palette.
void infoHeader(Bytes& out, int w, int rows, uint32_t imageSize) {
    out.u32(40);
    out.u32(uint32_t(w));
    out.u32(uint32_t(rows));
    out.u16(1);   // planes
    out.u16(4);   // bits per pixel
    out.u32(0);   // BI_RGB
    out.u32(imageSize);
    out.u32(0);
    out.u32(0);
    out.u32(16);  // colours used
    out.u32(0);
    for (const auto& c : kPalette) { out.u8(c[2]); out.u8(c[1]); out.u8(c[0]); out.u8(0); }
}

int stride4(const Image& img) { return ((img.w * 4 + 31) / 32) * 4; }
int stride1(const Image& img) { return ((img.w + 31) / 32) * 4; }

// 4-bit pixel rows, bottom-up; transparent pixels become colour 0 (the AND mask hides them).
void pixelRows(Bytes& out, const Image& img) {
    for (int y = img.h - 1; y >= 0; y--) {
        std::vector<uint8_t> row(size_t(stride4(img)), 0);
        for (int x = 0; x < img.w; x++) {
            int c = img.get(x, y);
            if (c == CLEAR) c = 0;
            row[size_t(x / 2)] |= uint8_t(x % 2 ? c : c << 4);
        }
        out.b.insert(out.b.end(), row.begin(), row.end());
    }
}

// 1-bit AND mask rows, bottom-up: bit 1 where the pixel is transparent.
void maskRows(Bytes& out, const Image& img) {
    for (int y = img.h - 1; y >= 0; y--) {
        std::vector<uint8_t> row(size_t(stride1(img)), 0);
        for (int x = 0; x < img.w; x++)
            if (img.get(x, y) == CLEAR) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.b.insert(out.b.end(), row.begin(), row.end());
    }
}

Bytes makeIco(const std::vector<Image>& images) {
    Bytes out;
    out.u16(0);  // reserved
    out.u16(1);  // icon
    out.u16(unsigned(images.size()));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    std::vector<Bytes> bodies;
    for (const Image& img : images) {
        Bytes body;
        uint32_t xorSize = uint32_t(stride4(img) * img.h);
        uint32_t andSize = uint32_t(stride1(img) * img.h);
        infoHeader(body, img.w, img.h * 2, xorSize + andSize);  // height counts both masks
        pixelRows(body, img);
        maskRows(body, img);
        out.u8(unsigned(img.w));
        out.u8(unsigned(img.h));
        out.u8(16);  // colour count
        out.u8(0);
        out.u16(1);  // planes
        out.u16(4);  // bits per pixel
        out.u32(uint32_t(body.b.size()));
        out.u32(offset);
        offset += uint32_t(body.b.size());
        bodies.push_back(body);
    }
    for (const Bytes& body : bodies) out.b.insert(out.b.end(), body.b.begin(), body.b.end());
    return out;
}

Bytes makeBmp(const Image& img) {
    Bytes info;
    infoHeader(info, img.w, img.h, uint32_t(stride4(img) * img.h));
    pixelRows(info, img);
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(uint32_t(14 + info.b.size()));
    out.u32(0);
    out.u32(14 + 40 + 16 * 4);  // pixel data offset
    out.b.insert(out.b.end(), info.b.begin(), info.b.end());
    return out;
}

// An 8-bit BMP: the VGA colours, then the dial's blue, the rest of the 256 entries black.
Bytes makeBmp8(const Image& img) {
    int stride = ((img.w * 8 + 31) / 32) * 4;
    uint32_t imageSize = uint32_t(stride * img.h);
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(14 + 40 + 256 * 4 + imageSize);
    out.u32(0);
    out.u32(14 + 40 + 256 * 4);
    out.u32(40);
    out.u32(uint32_t(img.w));
    out.u32(uint32_t(img.h));
    out.u16(1);
    out.u16(8);
    out.u32(0);
    out.u32(imageSize);
    out.u32(0);
    out.u32(0);
    out.u32(256);
    out.u32(0);
    for (int i = 0; i < 256; i++) {
        uint8_t r = 0, g = 0, b = 0;
        if (i < 16) { r = kPalette[i][0]; g = kPalette[i][1]; b = kPalette[i][2]; }
        if (i == DIALBLUE) { r = 0; g = 92; b = 185; }
        out.u8(b); out.u8(g); out.u8(r); out.u8(0);
    }
    for (int y = img.h - 1; y >= 0; y--) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < img.w; x++) {
            int c = img.get(x, y);
            row[size_t(x)] = uint8_t(c == CLEAR ? WHITE : c);
        }
        out.b.insert(out.b.end(), row.begin(), row.end());
    }
    return out;
}

bool writeFile(const std::string& path, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.b.data(), 1, data.b.size(), f) == data.b.size();
    return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------------------------
// Application icon: a red alarm clock with two yellow bells, white face and black hands.
// Drawn in a 32-unit design space, scaled to the image size; outlines stay one pixel wide.

Image drawAlarmClock(int size) {
    Image img(size, size, CLEAR);
    double s = size / 32.0;
    auto P = [s](double x, double y) { return Pt{x * s, y * s}; };
    double cx = 16 * s, cy = 18 * s;

    // Legs, behind the body.
    paint(img, Mask(size, size).add(capsule(P(10, 26), P(6.5, 30.5), 1.8 * s + 0.3)), DKGREY, BLACK);
    paint(img, Mask(size, size).add(capsule(P(22, 26), P(25.5, 30.5), 1.8 * s + 0.3)), DKGREY, BLACK);
    // Striker on top and the two bells.
    paint(img, Mask(size, size).add(capsule(P(16, 1.5), P(16, 6), 1.2 * s + 0.4)), DKGREY, BLACK);
    paint(img, Mask(size, size).add(circle(7.5 * s, 7.5 * s, 6 * s)).cut(circle(cx, cy, 12.2 * s)),
          YELLOW, BLACK);
    paint(img, Mask(size, size).add(circle(24.5 * s, 7.5 * s, 6 * s)).cut(circle(cx, cy, 12.2 * s)),
          YELLOW, BLACK);
    // Body and face.
    paint(img, Mask(size, size).add(circle(cx, cy, 12.5 * s)), RED, BLACK);
    paint(img, Mask(size, size).add(circle(cx, cy, 9.3 * s)), WHITE, size >= 32 ? DKRED : CLEAR);

    int icx = int(cx), icy = int(cy);  // the pixel just below-right of the centre
    if (size >= 32) {
        // Hour marks at 12, 3, 6 and 9.
        img.set(icx, icy - 8, BLACK); img.set(icx - 1, icy - 8, BLACK);
        img.set(icx, icy + 7, BLACK); img.set(icx - 1, icy + 7, BLACK);
        img.set(icx - 8, icy, BLACK); img.set(icx - 8, icy - 1, BLACK);
        img.set(icx + 7, icy, BLACK); img.set(icx + 7, icy - 1, BLACK);
        // Hands at three o'clock.
        for (int d = 0; d <= 1; d++) line(img, icx - d, icy, icx - d, icy - 6, BLACK);
        for (int d = 0; d <= 1; d++) line(img, icx, icy - d, icx + 5, icy - d, BLACK);
        img.set(icx, icy - 1, RED);
    } else {
        line(img, icx, icy, icx, icy - 3, BLACK);
        line(img, icx, icy, icx + 2, icy, BLACK);
    }
    return img;
}

// Sort mark: a black upward triangle, apex at (3, 6), base x = 0..6 on row 9.
Image drawSortMark() {
    Image img(16, 16, CLEAR);
    for (int k = 0; k < 4; k++)
        for (int x = 3 - k; x <= 3 + k; x++) img.set(x, 6 + k, BLACK);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Toolbar images, 16x16 each, drawn on transparent and placed on the light grey strip.

// A rectangle centred on c, `hu` either side along the unit direction u and `hv` across it.
auto box(Pt c, Pt u, double hu, double hv) {
    Pt v{-u.y, u.x};
    return polygon({{c.x + u.x * hu + v.x * hv, c.y + u.y * hu + v.y * hv},
                    {c.x + u.x * hu - v.x * hv, c.y + u.y * hu - v.y * hv},
                    {c.x - u.x * hu - v.x * hv, c.y - u.y * hu - v.y * hv},
                    {c.x - u.x * hu + v.x * hv, c.y - u.y * hu + v.y * hv}});
}

// A sheet of paper from column `left` to column `right`, its top-right corner folded over.
void drawPage(Image& img, int left, int right) {
    const int f = 4;  // size of the fold
    double x0 = left, x1 = right + 1, y0 = 1, y1 = 15;
    paint(img, Mask(16, 16).add(polygon({{x0, y0}, {x1 - f, y0}, {x1, y0 + f}, {x1, y1}, {x0, y1}})),
          WHITE, BLACK);
    // The folded-over corner: grey inside, its two inner edges in black.
    int fx = right - f + 1, fy = 1 + f;  // column and row of the fold's inner edges
    for (int y = 2; y < fy; y++)
        for (int x = fx; x <= right; x++)
            if (img.get(x, y) == WHITE) img.set(x, y, LTGREY);
    line(img, fx, 1, fx, fy, BLACK);
    line(img, fx, fy, right, fy, BLACK);
}

Image toolNew() {
    Image img(16, 16, CLEAR);
    drawPage(img, 2, 13);
    return img;
}

Image toolEdit() {
    Image img(16, 16, CLEAR);
    drawPage(img, 1, 11);
    for (int y = 4; y <= 12; y += 2) line(img, 3, y, y < 6 ? 6 : 9, y, DKGREY);
    // Pencil lying at 45 degrees over the lower right: wooden tip with a black point,
    // yellow body, red end.
    Pt tip{5.0, 15.0};
    Pt u{std::sqrt(0.5), -std::sqrt(0.5)};
    const double len = 13.0, cone = 3.5;
    auto at = [&](double x, double y) { return (x - tip.x) * u.x + (y - tip.y) * u.y; };
    Pt mid{tip.x + u.x * (cone + len) / 2, tip.y + u.y * (cone + len) / 2};
    Pt cb{tip.x + u.x * cone, tip.y + u.y * cone};
    Pt v{-u.y * 1.9, u.x * 1.9};
    Mask pencil(16, 16);
    pencil.add(box(mid, u, (len - cone) / 2, 1.9))
        .add(polygon({tip, {cb.x + v.x, cb.y + v.y}, {cb.x - v.x, cb.y - v.y}}));
    paintBy(img, pencil, [&](double x, double y) {
        double t = at(x, y);
        return t < 1.6 ? BLACK : t < cone ? WHITE : t > len - 2.5 ? RED : YELLOW;
    }, BLACK);
    return img;
}

Image toolDelete() {
    Image img(16, 16, CLEAR);
    drawPage(img, 1, 11);
    for (int y = 4; y <= 8; y += 2) line(img, 3, y, 7, y, DKGREY);
    // A red cross over the lower right corner, edged in dark red.
    Mask cross(16, 16);
    cross.add(capsule({6.5, 7.5}, {13.5, 14.5}, 1.6)).add(capsule({13.5, 7.5}, {6.5, 14.5}, 1.6));
    paint(img, cross, RED, DKRED);
    return img;
}

Image toolSettings() {
    Image img(16, 16, CLEAR);
    const double r = std::sqrt(0.5);
    // Wrench from the bottom right to the top left, its open jaw at the top left.
    Mask wrench(16, 16);
    wrench.add(capsule({13.0, 13.0}, {5.0, 5.0}, 1.6)).add(circle(4.4, 4.4, 3.6));
    wrench.cut(box({1.8, 1.8}, {r, r}, 2.8, 1.1));
    paint(img, wrench, WHITE, BLACK);
    // Hammer over it: brown handle from the bottom left, grey head across its top end.
    paint(img, Mask(16, 16).add(capsule({2.5, 13.5}, {10.5, 5.5}, 1.4)), DKRED, BLACK);
    paint(img, Mask(16, 16).add(box({11.0, 5.0}, {r, r}, 4.2, 1.9)), DKGREY, BLACK);
    return img;
}

Image toolExit() {
    Image img(16, 16, CLEAR);
    // Door frame with a dark doorway and a brown door swung open towards the viewer.
    paint(img, Mask(16, 16).add(rect(1, 1, 11, 15)), DKGREY, BLACK);
    paint(img, Mask(16, 16).add(rect(3, 3, 9, 15)), BLACK, BLACK);
    paint(img, Mask(16, 16).add(polygon({{3, 3}, {7, 1.5}, {7, 16}, {3, 15}})), DKYELLOW, BLACK);
    img.set(5, 9, YELLOW);
    // Green arrow leaving through the doorway to the right.
    paint(img, Mask(16, 16).add(polygon({{7, 7}, {11, 7}, {11, 4}, {16, 8.5}, {11, 13}, {11, 10},
                                         {7, 10}})),
          GREEN, BLACK);
    return img;
}

Image toolBolt() {
    Image img(16, 16, CLEAR);
    paint(img, Mask(16, 16).add(polygon({{8, 0}, {13, 0}, {9.5, 6}, {13, 6}, {4, 16}, {6.5, 8.5},
                                         {3, 8.5}})),
          YELLOW, BLACK);
    return img;
}

Image drawToolbar() {
    Image strip(96, 16, LTGREY);
    Image tools[6] = {toolNew(), toolEdit(), toolDelete(), toolSettings(), toolExit(), toolBolt()};
    for (int i = 0; i < 6; i++) blit(strip, tools[i], 16 * i, 0);
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Drag handle of the settings dialog: a small clock face showing three o'clock in a white
// field with a one-pixel black frame.

Image drawDragHandle() {
    Image img(23, 25, WHITE);
    for (int x = 0; x < 23; x++) { img.set(x, 0, BLACK); img.set(x, 24, BLACK); }
    for (int y = 0; y < 25; y++) { img.set(0, y, BLACK); img.set(22, y, BLACK); }
    paint(img, Mask(23, 25).add(circle(11.5, 12.5, 8.5)), WHITE, BLACK);
    line(img, 11, 12, 11, 6, BLACK);   // minute hand at twelve
    line(img, 11, 12, 16, 12, BLACK);  // hour hand at three
    return img;
}

// ---------------------------------------------------------------------------------------------
// Clock dial, 122 x 122, centre (61, 61): white face, black minute ticks, blue dots at the
// hours and bold numerals; the program draws the hands.

// Digits 0-9 on a 3 x 5 grid, one bit per cell, rows from the top, bit 2 the left column.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// A number in 2 x 2 pixel cells (bold), centred on (cx, cy).
void drawNumber(Image& img, int value, double cx, double cy) {
    std::string text = std::to_string(value);
    const int cell = 2, gap = 2;
    int width = int(text.size()) * 3 * cell + (int(text.size()) - 1) * gap;
    int left = int(std::lround(cx - width / 2.0)), top = int(std::lround(cy - 5 * cell / 2.0));
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* rows = kDigits[text[i] - '0'];
        int ox = left + int(i) * (3 * cell + gap);
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 3; c++)
                if (rows[r] & (4 >> c))
                    for (int dy = 0; dy < cell; dy++)
                        for (int dx = 0; dx < cell; dx++)
                            img.set(ox + c * cell + dx, top + r * cell + dy, BLACK);
    }
}

Image drawDial() {
    const double pi = 3.14159265358979323846;
    const double c = 61.5;  // centre of pixel (61, 61)
    Image img(122, 122, WHITE);
    paint(img, Mask(122, 122).add(circle(c, c, 60.5)), WHITE, BLACK);
    for (int m = 0; m < 60; m++) {
        double a = m * pi / 30, sx = std::sin(a), cy = -std::cos(a);
        if (m % 5 == 0) {
            paint(img, Mask(122, 122).add(circle(c + 55 * sx, c + 55 * cy, 2.6)), DIALBLUE, DIALBLUE);
        } else {
            line(img, int(c + 53 * sx), int(c + 53 * cy), int(c + 57 * sx), int(c + 57 * cy), BLACK);
        }
    }
    for (int h = 1; h <= 12; h++) {
        double a = h * pi / 6;
        drawNumber(img, h, c + 40 * std::sin(a), c - 40 * std::cos(a));
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <outdir>\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/') dir += '/';

    struct Out {
        const char* name;
        Bytes data;
    } outs[] = {
        {"app.ico", makeIco({drawAlarmClock(32), drawAlarmClock(16)})},
        {"sortmark.ico", makeIco({drawSortMark()})},
        {"toolbar.bmp", makeBmp(drawToolbar())},
        {"draghandle.bmp", makeBmp8(drawDragHandle())},
        {"dial.bmp", makeBmp8(drawDial())},
    };
    for (const Out& o : outs)
        if (!writeFile(dir + o.name, o.data)) {
            std::fprintf(stderr, "artgen: cannot write %s%s\n", dir.c_str(), o.name);
            return 1;
        }
    return 0;
}
