#pragma once
// A bar curve drawn on a CPU canvas: one bar per column of `datalist`, a
// bar's height being its value over `maxh` of the canvas height, drawn in
// one colour over transparency. Touches set a column's value by position;
// a drag that jumps over columns fills the columns between so that the bars
// rise evenly from the lower end point.
//
// The canvas is a texture made once at construction; drawing rewrites its
// pixels in place and allocates nothing.
#include <memory>
#include <vector>

#include "engine/math.h"

namespace eng {
class Texture;
}

class DrawData {
public:
    DrawData(int w, int h);
    ~DrawData();
    DrawData(const DrawData&) = delete;
    DrawData& operator=(const DrawData&) = delete;

    // Columns, full-height value, the list drawn (and edited by touches)
    // and the bar colour; then draws.
    void Init(int w, int h, std::vector<int>* data, eng::Color c);
    void DrawBrush();

    // pos in [0, 1] x [0, 1], y upward.
    void OnMouseDown(eng::Vec2 pos);
    void OnMouseMove(eng::Vec2 pos);
    void Dispose();

    const std::shared_ptr<eng::Texture>& texture() const { return texRender; }

    std::vector<int>* datalist = nullptr;
    int lastx = 0;
    int maxw = 1;
    int maxh = 1;
    float prew = 1;
    float preh = 1;
    eng::Color mcolor{1, 1, 1, 1};
    // The least value a touch stores (the attribute curves start at 1).
    int minValue = 0;

private:
    // The column and value of a touch; false when the touch sets nothing.
    bool ColumnValue(eng::Vec2 pos, int& c, int& v) const;

    std::shared_ptr<eng::Texture> texRender;
};
