#pragma once
// The painting canvas: a CPU RGBA8 buffer with straight alpha, `width` by
// `height` pixels, shown through a texture of which only the changed
// rectangle is uploaded (Upload()). Canvas coordinates are pixels with the
// origin at the bottom-left corner, y upward; the texture keeps its rows from
// the top, so canvas row y is texture row height - 1 - y.
//
// A stamp covers the pixels whose centres lie inside the quad x ± tw·sx/2,
// y ± th·sy/2 and samples the stamp texture bilinearly with its edges clamped
// (a negative scale mirrors it). Painting keeps the stronger of the canvas's
// and the stamp's alpha and lays the colour over the canvas straight-alpha,
// so strokes of half transparency stay half transparent however many stamps
// overlap and nothing mixes with the canvas's transparent white. Erasing
// multiplies the canvas alpha by one minus the stamp's.
//
// The stamp's coverage is worked out once per texture, size and sub-pixel
// offset and reused while those stay (stroke centres are whole pixels), so
// a steady stroke allocates nothing.
//
// The stamps of one stroke segment share that coverage. Where the pixels they
// cover are transparent or already hold the colour, laying them one after
// another gives the colour at the strongest of their alphas, so a segment
// only takes the maximum of its stamps' coverage (each stamp adding only
// where it covers more than the one before) and writes each pixel once.
// A pixel of another colour takes the segment's stamps one after another.
//
// Each stroke (and each picture stamp) is one step of undo: the pixels of the
// rectangle it changed are kept as they were before.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace eng {
class Texture;
}

class DrawManager {
public:
    DrawManager() = default;
    ~DrawManager();
    DrawManager(const DrawManager&) = delete;
    DrawManager& operator=(const DrawManager&) = delete;

    // Stores the size (at least 1 pixel a side), makes the canvas and clears it.
    void Init(int w, int h);
    // Transparent white (1, 1, 1, 0) everywhere; forgets the undo history.
    void ClearCanvas();
    // Continues the stroke to this canvas point: one stamp at the point and,
    // from the previous point, one per whole pixel of the distance.
    void OnMouseMove(eng::Vec3 p);
    // The stroke ends: the next move starts a new one.
    void EndStroke();

    enum class Pass { Paint = 0, Erase = 1 };
    // One stamp centred on (x, y); sy == 0 takes sx.
    void DrawBrush(float x, float y, const eng::Texture& tex, eng::Color c, float sx, float sy,
                   Pass pass = Pass::Paint);
    // One erasing stamp centred on the point.
    void ClearBrush(eng::Vec3 p, const eng::Texture& tex, float scale);
    // A picture stamped in white, centred on the point truncated to whole
    // pixels; a negative sx mirrors it. One step of undo.
    void DrawBrush(eng::Vec3 p, const eng::Texture& tex, float sx, float sy);

    // Takes back the last stroke or picture stamp; false when none is left.
    bool Undo();
    size_t UndoDepth() const { return undo_.size(); }

    // Hands the changed rectangle to the texture for upload on its next draw.
    void Upload();
    void Dispose();

    // Canvas pixel (bottom-left origin); transparent black outside.
    eng::Color Pixel(int x, int y) const;
    const uint8_t* PixelPtr(int x, int y) const;
    const std::shared_ptr<eng::Texture>& texture() const { return texRender; }

    std::shared_ptr<eng::Texture> texRender;
    std::shared_ptr<eng::Texture> brushTypeTexture;
    eng::Color mcolor{1, 0, 0, 1};
    bool eraser = false;
    float brushScale = 0.2f;
    int width = 0;
    int height = 0;
    eng::Vec3 startPosition{0, 0, 0};
    eng::Vec3 endPosition{0, 0, 0};

    // The rectangle changed since the last Upload (canvas pixels,
    // bottom-left origin, right and top exclusive); empty when x1 <= x0.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        void Add(const Box& b);
    };
    const Box& dirty() const { return dirty_; }

private:
    struct Mask {
        const eng::Texture* tex = nullptr;
        uint64_t version = 0;
        float sx = 0, sy = 0, fx = -1, fy = -1;
        int ox = 0, oy = 0, w = 0, h = 0;  // pixel offsets from the whole-pixel centre
        bool white = true;                  // every covered sample has white colour
        std::vector<float> rgba;            // w * h * 4, bottom row first
        float alphaFor = -1;                // the colour alpha alpha8 is for
        std::vector<uint8_t> alpha8;        // stamp alpha times that, as bytes
        // For a segment, at the colour alpha coverFor: 0 where a stamp leaves
        // a pixel alone, else its alpha byte + 1; the rows' covered spans,
        // and for a stamp one pixel (dx, dy) on from the one before, the
        // spans where it covers more than that one did.
        struct Span {
            int j, i0, i1;
        };
        float coverFor = -1;
        std::vector<uint16_t> cover;
        std::vector<Span> full;
        std::vector<Span> ahead[9];
    };
    const Mask& MaskFor(const eng::Texture& tex, float sx, float sy, float fx, float fy);
    void Stamp(eng::Vec3 p);
    // The stamps of centres_ as one segment; false when they must be laid
    // one by one (a stamp that is not white, or mostly another colour under
    // the segment).
    bool PaintRun();
    // One erasing stamp: the canvas's alpha times one minus the stamp's.
    void Erase(float x, float y, const eng::Texture& tex, float sx, float sy);
    void PrepareCover(Mask& m, float alpha);
    void BeginStep();
    void EndStep();
    // The part of a w x h block at (ox, oy) on the canvas, kept for undo and
    // marked changed; false when none of it is on the canvas.
    bool Touch(int ox, int oy, int w, int h, Box& on);
    // Keeps the pixels of the box as they were before this step, once.
    void Keep(const Box& box);

    struct Step {
        Box box;
        std::vector<uint8_t> pixels;  // the box's rows before the step, bottom row first
    };
    Mask mask_;
    Box dirty_;
    Box stepBox_;
    bool inStep_ = false;
    // The canvas before the step, valid in the tiles marked in kept_.
    std::vector<uint8_t> before_;
    std::vector<uint8_t> kept_;
    int tilesX_ = 0;
    std::vector<Step> undo_;
    std::vector<eng::Vec3> centres_;
    std::vector<uint16_t> run_;
};
