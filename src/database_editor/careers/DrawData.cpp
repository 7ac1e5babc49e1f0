/*
 * Paints a list of integers as bars and lets touches edit that list. The list is borrowed, not
 * owned, so it must outlive its use here. Init stores the list and its scales and then draws; a
 * touch passes through ColumnValue, changes the list in place and calls DrawBrush, which repaints
 * the whole canvas.
 */
#include "database_editor/careers/DrawData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/texture.h"

DrawData::DrawData(int w, int h) : texRender(eng::Texture::Create(std::max(w, 1), std::max(h, 1), "DrawData")) {}

DrawData::~DrawData() { Dispose(); }

void DrawData::Init(int w, int h, std::vector<int>* data, eng::Color c) {
    mcolor = c;
    maxw = std::max(w, 1);
    maxh = std::max(h, 1);
    datalist = data;
    prew = 1.f / static_cast<float>(maxw);
    preh = 1.f / static_cast<float>(maxh);
    DrawBrush();
}

void DrawData::DrawBrush() {
    if (!texRender || !texRender->valid()) return;
    eng::Image& img = texRender->image();
    const int W = img.width, H = img.height;
    std::fill(img.rgba.begin(), img.rgba.end(), uint8_t{0});
    const uint8_t px[4] = {mcolor.R8(), mcolor.G8(), mcolor.B8(), mcolor.A8()};
    const int n = datalist ? std::min(maxw, static_cast<int>(datalist->size())) : 0;
    for (int i = 0; i < n; ++i) {
        // The right edge of a bar uses the same expression as the left edge of the next, so bars
        // meet without gaps. With 99 columns on 200 pixels, column 0 covers pixels 0 and 1, and
        // column 1 starts at pixel 2.
        const int x0 = static_cast<int>(std::floor(static_cast<float>(i) * prew * static_cast<float>(W)));
        const int x1 = std::min(W, static_cast<int>(std::floor(static_cast<float>(i + 1) * prew * static_cast<float>(W))));
        const float frac = std::clamp(static_cast<float>((*datalist)[static_cast<size_t>(i)]) * preh, 0.f, 1.f);
        const int bar = static_cast<int>(std::lround(frac * static_cast<float>(H)));
        for (int y = H - bar; y < H; ++y)
            for (int x = x0; x < x1; ++x) std::copy(px, px + 4, img.PixelPtr(x, y));
    }
    texRender->Apply();
}

bool DrawData::ColumnValue(eng::Vec2 pos, int& c, int& v) const {
    if (!datalist) return false;
    c = static_cast<int>(pos.x * static_cast<float>(maxw));
    // Refusing columns past the list also turns away an empty list, so OnMouseMove can rely on
    // size() - 1 being at least 0.
    if (c < 0 || c >= maxw || c >= static_cast<int>(datalist->size())) return false;
    v = std::max(static_cast<int>(pos.y * static_cast<float>(maxh)), minValue);
    return v <= maxh && v != (*datalist)[static_cast<size_t>(c)];
}

void DrawData::OnMouseDown(eng::Vec2 pos) {
    int c = 0, v = 0;
    if (!ColumnValue(pos, c, v)) return;
    (*datalist)[static_cast<size_t>(c)] = v;
    lastx = c;
    DrawBrush();
}

void DrawData::OnMouseMove(eng::Vec2 pos) {
    int c = 0, v = 0;
    if (!ColumnValue(pos, c, v)) return;
    std::vector<int>& d = *datalist;
    d[static_cast<size_t>(c)] = v;
    const int last = std::clamp(lastx, 0, static_cast<int>(d.size()) - 1);
    const int n = std::abs(last - c);
    if (n > 1) {
        // From column 2 at 10 to column 6 at 30, n is 4 and step is 5, so columns 3, 4 and 5
        // become 15, 20 and 25. The division drops the remainder, which leaves any rest as a jump
        // next to the higher end.
        const int step = std::abs(d[static_cast<size_t>(c)] - d[static_cast<size_t>(last)]) / n;
        // Rising evenly from the lower end point towards the other one.
        const int from = d[static_cast<size_t>(last)] < d[static_cast<size_t>(c)] ? last : c;
        const int dir = from == c ? (last > c ? 1 : -1) : (c > last ? 1 : -1);
        const int base = d[static_cast<size_t>(from)];
        for (int k = 1; k < n; ++k) d[static_cast<size_t>(from + dir * k)] = base + k * step;
    }
    lastx = c;
    DrawBrush();
}

void DrawData::Dispose() {
    if (texRender) texRender->Destroy();
}
