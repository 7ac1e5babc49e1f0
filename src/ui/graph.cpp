/*
 * Draws a box from one of four sources, tried in a fixed order: render texture, texture, sprite,
 * then a plain fill with an outline. The first one that is set wins and the rest are not
 * consulted, so clearing it reveals the next. The stored fill and line colours are read by the
 * plain box alone.
 */
#include "ui/graph.h"

#include "engine/render_texture.h"
#include "engine/texture.h"
#include "ui/design.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/sprite.h"

namespace ui {

void Graph::DrawRect(float w, float h, int lineSize, eng::Color lineColor, eng::Color fillColor) {
    SetSize(w, h);
    SetLineSize(lineSize);
    line_ = lineColor;
    fill_ = fillColor;
}

void Graph::Draw(const DrawState& s) {
    float w = width(), h = height();
    if (renderTexture_) {
        // A released render texture draws nothing, like a destroyed texture.
        if (SDL_Texture* t = renderTexture_->GetSdlTexture())
            s.batch->Quad(t, s.m, 0, 0, w, h, 0, 0, 1, 1, ToSdl(eng::Color{1, 1, 1, 1}, s.alpha));
        return;
    }
    if (texture_) {
        // A destroyed texture draws nothing (and not the fill in its place).
        s.batch->Image(texture_.get(), eng::RectInt{0, 0, texture_->width(), texture_->height()}, s.m, 0, 0, w, h,
                       eng::Color{}, s.alpha);
        return;
    }
    if (sprite_) {
        s.batch->DrawSprite(*sprite_, s.m, 0, 0, w, h, eng::Color{}, s.alpha);
        return;
    }
    float l = static_cast<float>(lineSize_);
    // An outline that meets itself leaves no room for a fill: a 10 by 4 box with a line of 2 gives
    // 4 >= 4 and is painted whole in the line colour.
    if (l * 2 >= w || l * 2 >= h) {
        if (l > 0) s.batch->Fill(s.m, 0, 0, w, h, line_, s.alpha);
        else s.batch->Fill(s.m, 0, 0, w, h, fill_, s.alpha);
        return;
    }
    s.batch->Fill(s.m, l, l, w - 2 * l, h - 2 * l, fill_, s.alpha);
    if (l > 0) {
        s.batch->Fill(s.m, 0, 0, w, l, line_, s.alpha);
        s.batch->Fill(s.m, 0, h - l, w, l, line_, s.alpha);
        // The side strips leave out the corners that the top and bottom strips cover, so a
        // translucent outline is not blended twice there.
        s.batch->Fill(s.m, 0, l, l, h - 2 * l, line_, s.alpha);
        s.batch->Fill(s.m, w - l, l, l, h - 2 * l, line_, s.alpha);
    }
}

void Graph::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    std::unique_ptr<ChildDesign> scratch;
    const ChildDesign& d = design::DesignOf(j, ctx, scratch);
    if (d.fill) fill_ = *d.fill;
    if (d.line) SetLineSize(*d.line);
    if (d.lineColor) line_ = *d.lineColor;
    if (d.hasSprite) sprite_ = d.sprite;
    Object::SetupFromChild(j, ctx);
}

}  // namespace ui
