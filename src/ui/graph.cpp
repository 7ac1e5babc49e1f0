#include "ui/graph.h"

#include "engine/texture.h"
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
    if (l * 2 >= w || l * 2 >= h) {
        if (l > 0) s.batch->Fill(s.m, 0, 0, w, h, line_, s.alpha);
        else s.batch->Fill(s.m, 0, 0, w, h, fill_, s.alpha);
        return;
    }
    s.batch->Fill(s.m, l, l, w - 2 * l, h - 2 * l, fill_, s.alpha);
    if (l > 0) {
        s.batch->Fill(s.m, 0, 0, w, l, line_, s.alpha);
        s.batch->Fill(s.m, 0, h - l, w, l, line_, s.alpha);
        s.batch->Fill(s.m, 0, l, l, h - 2 * l, line_, s.alpha);
        s.batch->Fill(s.m, w - l, l, l, h - 2 * l, line_, s.alpha);
    }
}

void Graph::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    if (auto f = j.find("fill"); f != j.end()) fill_ = design::ParseColor(*f, fill_);
    if (auto l = j.find("line"); l != j.end() && l->is_number()) SetLineSize(l->get<int>());
    if (auto l = j.find("lineColor"); l != j.end()) line_ = design::ParseColor(*l, line_);
    if (auto sp = j.find("sprite"); sp != j.end() && sp->is_string() && ctx.package)
        sprite_ = ctx.package->GetSprite(sp->get<std::string>());
    Object::SetupFromChild(j, ctx);
}

}  // namespace ui
