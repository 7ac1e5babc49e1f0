/*
 * Turns a string into lines of measured glyphs, then into a texture that is drawn each frame.
 * Setters only mark layout or pixels stale; EnsureLayout rebuilds the lines on demand and Render
 * the texture at the next draw. The virtual Parse yields the characters, each with an index into
 * the link list or -1, and the rich variant strips its link tags there. Drawing, scrolling and
 * link hit testing share BlockOffset and LineOffset, so a change to either moves the picture and
 * the tap areas together. Render reads the layout without refreshing it, so it must run after
 * EnsureLayout.
 */
#include "ui/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/log.h"
#include "engine/texture.h"
#include "ui/design.h"
#include "ui/fonts.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/stage.h"
#include "ui/utf8.h"

namespace ui {

namespace {

constexpr int kMaxTextureSide = 8192;

// Returns the pen advance in pixels. The cache key is the font handle and code point without the
// size, so it relies on each handle standing for one size and weight. With no font the width is
// estimated: at size 24 an ASCII character takes 12 and any other 24. A glyph the font cannot
// measure counts as 0.
float Advance(TTF_Font* f, char32_t cp, int size) {
    if (!f) return static_cast<float>(size) * (cp < 0x80 ? 0.5f : 1.f);
    static auto* cache = new std::unordered_map<TTF_Font*, std::unordered_map<char32_t, int>>();
    auto& m = (*cache)[f];
    if (auto it = m.find(cp); it != m.end()) return static_cast<float>(it->second);
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    m[cp] = adv;
    return static_cast<float>(adv);
}

// A line never starts with a space: spaces stay at the end of the line before. In "ab cd" the only
// break is before "c".
bool CanBreakBefore(char32_t prev, char32_t cur) {
    if (utf8::IsSpace(cur)) return false;
    return utf8::IsSpace(prev) || utf8::IsCjk(prev) || utf8::IsCjk(cur);
}

// Source-over of an RGBA surface onto the image at (dx, dy).
void Blit(eng::Image& img, SDL_Surface* s, int dx, int dy) {
    // On a little-endian machine this format lays the bytes out as R, G, B, A, which is the order
    // the blend below indexes, with alpha in p[3].
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!c) return;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= img.height) continue;
        const uint8_t* src = static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= img.width) continue;
            const uint8_t* p = src + x * 4;
            uint8_t* d = img.PixelPtr(tx, ty);
            unsigned sa = p[3];
            if (sa == 0) continue;
            unsigned da = d[3];
            // Colours are not premultiplied, so each is weighted by its alpha and divided by the
            // combined alpha. White at alpha 128 over opaque black gives oa = 128 + 127 = 255 and
            // a channel of 255 * 128 / 255 = 128.
            unsigned oa = sa + da * (255 - sa) / 255;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(oa ? (p[k] * sa + d[k] * da * (255 - sa) / 255) / oa : 0);
            // Written last, since the colour blend above needs the old alpha kept in da.
            d[3] = static_cast<uint8_t>(oa);
        }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
}

// The alpha is fixed at opaque because Draw applies the text colour's alpha to the whole texture;
// using it here too would fade the text twice.
SDL_Color Sdl(eng::Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), 255}; }

}  // namespace

TextField::TextField() = default;
TextField::~TextField() = default;

// None and Shrink wait for the next query or draw. Both and Height lay out at once, because there
// the text decides the object's size and callers may read that size straight after a setter.
void TextField::Invalidate() {
    layoutDirty_ = true;
    renderDirty_ = true;
    if (autoSize_ == AutoSize::Both || autoSize_ == AutoSize::Height) EnsureLayout();
}

void TextField::SetText(const std::string& t) {
    // Setting the same text again keeps the scroll position as well as the layout.
    if (t == text_) return;
    text_ = t;
    // New text is shown from its start.
    scrollX_ = scrollY_ = 0;
    Invalidate();
}

void TextField::SetFormat(const TextFormat& f) {
    format_ = f;
    Invalidate();
}
void TextField::SetFont(const std::string& family) {
    format_.font = family;
    Invalidate();
}
void TextField::SetFontSize(int size) {
    format_.size = std::max(1, size);
    Invalidate();
}
void TextField::SetBold(bool b) {
    format_.bold = b;
    Invalidate();
}
// Line offsets are baked into the texture, so it must be redrawn, but breaks and widths do not
// depend on alignment.
void TextField::SetAlign(Align a) { format_.align = a; renderDirty_ = true; }
// Needs no flag: the vertical alignment is read only in BlockOffset, which Draw calls every frame.
void TextField::SetVAlign(VAlign v) { format_.valign = v; }
void TextField::SetLeading(int px) {
    format_.leading = px;
    Invalidate();
}
// The stroke adds a margin to the texture only. Layout and the reported text size ignore it, so
// only the pixels go stale.
void TextField::SetStroke(int px, eng::Color c) {
    format_.stroke = std::max(0, px);
    format_.strokeColor = c;
    renderDirty_ = true;
}
void TextField::SetColor(eng::Color c) {
    if (c == format_.color) return;
    format_.color = c;
    renderDirty_ = true;
}
void TextField::SetAutoSize(AutoSize a) {
    autoSize_ = a;
    Invalidate();
}
void TextField::SetSingleLine(bool s) {
    singleLine_ = s;
    Invalidate();
}
void TextField::SetEmojies(std::shared_ptr<const EmojiTable> table) {
    emojies_ = std::move(table);
    Invalidate();
}

void TextField::OnSizeChanged() {
    // EnsureLayout sets sizing_ while it fits the box to the text; without this check that resize
    // would mark the layout it just made as stale.
    if (sizing_) return;
    layoutDirty_ = true;
    renderDirty_ = true;
}

float TextField::textWidth() { return EnsureLayout(), textW_; }
float TextField::textHeight() { return EnsureLayout(), textH_; }
int TextField::lineCount() { return EnsureLayout(), static_cast<int>(lines_.size()); }
int TextField::effectiveFontSize() { return EnsureLayout(), usedSize_; }

// Reads the final glyphs, so a shortened line includes its "…". An index out of range gives an
// empty string.
std::string TextField::lineText(int i) {
    EnsureLayout();
    std::string out;
    if (i < 0 || i >= static_cast<int>(lines_.size())) return out;
    for (auto& g : lines_[i].glyphs) utf8::Append(out, g.cp);
    return out;
}

void TextField::Parse(const std::string& text, std::vector<Char>& out, std::vector<std::string>&) {
    for (size_t i = 0; i < text.size();) out.push_back(Char{utf8::Next(text, i), -1});
}

// Greedy line filling at one font size. It starts from scratch on every call, links included, so
// EnsureLayout can call it repeatedly while looking for a size that fits.
void TextField::Layout(int size) {
    lines_.clear();
    links_.clear();
    std::vector<Char> chars;
    Parse(text_, chars, links_);
    TTF_Font* font = Fonts::Get(format_.font, size, format_.bold);
    float lineH = font ? static_cast<float>(TTF_FontHeight(font)) : static_cast<float>(size);
    // With AutoSize::Both the width comes from the text, so wrapping at that width would be
    // circular.
    bool wrap = !singleLine_ && autoSize_ != AutoSize::Both;
    float maxW = wrap ? width() : std::numeric_limits<float>::infinity();
    // A box without width does not wrap; otherwise each glyph would land on its own line.
    if (wrap && maxW <= 0) maxW = std::numeric_limits<float>::infinity();

    Line cur;
    float x = 0;
    int lastBreak = -1;
    float y = 0;
    // Closes the current line and resets the pen and break position for the next. Forcing keeps
    // empty lines, so "a\n\nb" gives three.
    auto finish = [&](bool force) {
        if (cur.glyphs.empty() && !force) return;
        float w = 0;
        float h = lineH;
        for (auto& g : cur.glyphs) {
            // Only a non-space glyph moves the width, so trailing spaces do not count: "ab " at 12
            // per glyph is 24 wide, not 36. This keeps centred and right-aligned lines even.
            if (!utf8::IsSpace(g.cp)) w = g.x + g.w;
            if (g.emoji) h = std::max(h, static_cast<float>(g.emoji->height > 0 ? g.emoji->height : size));
        }
        cur.width = w;
        cur.height = h;
        cur.y = y;
        y += h + static_cast<float>(format_.leading);
        lines_.push_back(std::move(cur));
        cur = Line{};
        x = 0;
        lastBreak = -1;
    };

    bool any = false;
    for (const Char& c : chars) {
        any = true;
        if (c.cp == '\n') {
            finish(true);
            continue;
        }
        // Dropping "\r" makes "\r\n" a single line break.
        if (c.cp == '\r' || (c.cp < 0x20 && c.cp != '\t')) continue;
        Glyph g;
        g.cp = c.cp;
        g.link = c.link;
        if (emojies_) {
            auto it = emojies_->find(static_cast<uint32_t>(c.cp));
            // Points into the shared table. emojies_ keeps the table alive, and replacing it marks
            // the layout stale, so Draw rebuilds the glyphs before using them.
            if (it != emojies_->end()) g.emoji = &it->second;
        }
        if (g.emoji) g.w = static_cast<float>(g.emoji->width > 0 ? g.emoji->width : size);
        else if (c.cp == '\t') g.w = Advance(font, ' ', size) * 4;
        else g.w = Advance(font, c.cp, size);

        if (wrap && !cur.glyphs.empty()) {
            if (CanBreakBefore(cur.glyphs.back().cp, g.cp)) lastBreak = static_cast<int>(cur.glyphs.size());
            // Spaces may hang past the edge; only a visible glyph forces a wrap. With a width of
            // 60 and 12 per glyph, "abc def" overflows at "e" (60 + 12 > 60). lastBreak is 4, so
            // "abc " stays, "d" moves to x = 0 on the new line and "e" follows at 12.
            if (x + g.w > maxW && !utf8::IsSpace(g.cp)) {
                // A word longer than the line has no break position and is cut right before the
                // glyph that does not fit.
                int at = lastBreak > 0 ? lastBreak : static_cast<int>(cur.glyphs.size());
                std::vector<Glyph> moved(cur.glyphs.begin() + at, cur.glyphs.end());
                cur.glyphs.resize(at);
                // Must come after the tail is copied out and cut off: it moves cur away and sets x
                // to 0, from where the tail is placed again.
                finish(true);
                for (auto& m : moved) {
                    m.x = x;
                    x += m.w;
                    if (!cur.glyphs.empty() && CanBreakBefore(cur.glyphs.back().cp, m.cp))
                        lastBreak = static_cast<int>(cur.glyphs.size());
                    cur.glyphs.push_back(m);
                }
                if (!cur.glyphs.empty() && CanBreakBefore(cur.glyphs.back().cp, g.cp))
                    lastBreak = static_cast<int>(cur.glyphs.size());
            }
        }
        g.x = x;
        x += g.w;
        cur.glyphs.push_back(g);
    }
    // Closes the last line, so text ending in "\n" has an empty line at its end, while an empty
    // string has no lines at all.
    if (any) finish(true);

    textW_ = 0;
    for (auto& l : lines_) textW_ = std::max(textW_, l.width);
    // Every line added leading below itself; the last one's is taken off. Two lines of 30 with
    // leading 3 give 66 - 3 = 63.
    textH_ = lines_.empty() ? 0 : y - static_cast<float>(format_.leading);
    usedSize_ = size;
}

// Every reader of the layout goes through here. The flag is cleared before the work, so a nested
// call returns at once.
void TextField::EnsureLayout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    renderDirty_ = true;
    truncated_ = false;
    Layout(format_.size);
    if (autoSize_ == AutoSize::Shrink && textW_ > 0 && (textW_ > width() || textH_ > height()) && width() > 0 &&
        height() > 0) {
        // Below a legible size the text is cut short instead.
        int least = std::min(format_.size, kMinShrinkSize);
        // First guess from the tighter side: text 200x30 at size 48 in a 100x40 box gives k = 0.5
        // and s = 24. Wrapping and glyph metrics do not scale exactly, so the loop checks real
        // layouts and steps down from there.
        float k = std::min(width() / textW_, textH_ > 0 ? height() / textH_ : 1.f);
        int s = std::max(least, static_cast<int>(std::floor(format_.size * k)));
        bool fits = false;
        for (; s >= least; --s) {
            Layout(s);
            if ((fits = textW_ <= width() && textH_ <= height())) break;
        }
        // The last layout tried was at the smallest size, and that is the one being shortened.
        if (!fits) Ellipsize();
    }
    sizing_ = true;
    // Rounded up so the box is never narrower or lower than its text.
    if (autoSize_ == AutoSize::Both) SetSize(std::ceil(textW_), std::ceil(textH_));
    else if (autoSize_ == AutoSize::Height) SetSize(width(), std::ceil(textH_));
    sizing_ = false;
}

// Works on the finished lines: drops those below the box, then makes room for "…" on the last one
// kept. Text and links stay untouched, so a later layout can show everything again.
void TextField::Ellipsize() {
    if (lines_.empty()) return;
    float maxW = width(), maxH = height();
    // The lines that fit the height, at least one.
    size_t keep = 1;
    while (keep < lines_.size() && lines_[keep].y + lines_[keep].height <= maxH) ++keep;
    bool cut = keep < lines_.size();
    lines_.resize(keep);
    Line& last = lines_.back();
    if (cut || last.width > maxW) {
        TTF_Font* font = Fonts::Get(format_.font, usedSize_, format_.bold);
        constexpr char32_t kEllipsis = U'\u2026';
        float ew = Advance(font, kEllipsis, usedSize_);
        while (!last.glyphs.empty()) {
            const Glyph& g = last.glyphs.back();
            // Stops at a visible glyph that leaves room for the ellipsis. With a width of 100, an
            // ellipsis of 20 and glyphs of 12, six remain, ending at 72. If none fits, the line
            // empties and the ellipsis stands at 0.
            if (!utf8::IsSpace(g.cp) && g.x + g.w + ew <= maxW) break;
            last.glyphs.pop_back();
        }
        Glyph e;
        // Its link stays -1, so the ellipsis is neither coloured nor tappable as part of a link.
        e.cp = kEllipsis;
        e.x = last.glyphs.empty() ? 0 : last.glyphs.back().x + last.glyphs.back().w;
        e.w = ew;
        last.glyphs.push_back(e);
        last.width = e.x + e.w;
        truncated_ = true;
    }
    textW_ = 0;
    for (auto& l : lines_) textW_ = std::max(textW_, l.width);
    textH_ = last.y + last.height;
}

bool TextField::overflows() {
    EnsureLayout();
    if (width() <= 0 || height() <= 0) return false;
    // The half pixel absorbs rounding. BlockOffset uses the same margin; if they differed, text
    // could be shifted by scrolling without being clipped, or the reverse.
    return textW_ > width() + 0.5f || textH_ > height() + 0.5f;
}

float TextField::maxScrollX() {
    EnsureLayout();
    return width() > 0 ? std::max(0.f, std::ceil(textW_) - width()) : 0.f;
}

float TextField::maxScrollY() {
    EnsureLayout();
    return height() > 0 ? std::max(0.f, std::ceil(textH_) - height()) : 0.f;
}

void TextField::SetScrollPos(float x, float y) {
    scrollX_ = x;
    scrollY_ = y;
    ClampScroll();
}

// The limits come from the current layout, so this may trigger one. BlockOffset calls it too,
// which pulls back an offset that has become too large after the text or box changed.
void TextField::ClampScroll() {
    scrollX_ = std::clamp(scrollX_, 0.f, maxScrollX());
    scrollY_ = std::clamp(scrollY_, 0.f, maxScrollY());
}

void TextField::OnTouchBeginInternal(EventContext& e) {
    // One finger drags at a time; a second is ignored until the first ends.
    if (scroll_ == TextScroll::None || e.initiator != this || dragTouch_ >= 0) return;
    dragTouch_ = e.touchId;
    dragging_ = false;
    dragStart_ = {e.x, e.y};
    dragFrom_ = {scrollX_, scrollY_};
}

void TextField::OnTouchMoveInternal(EventContext& e) {
    if (e.touchId != dragTouch_) return;
    bool h = scroll_ == TextScroll::Horizontal || scroll_ == TextScroll::Both;
    bool v = scroll_ == TextScroll::Vertical || scroll_ == TextScroll::Both;
    if (!dragging_) {
        float thr = static_cast<float>(Config::DragThreshold());
        bool past = (h && std::fabs(e.x - dragStart_.x) > thr) || (v && std::fabs(e.y - dragStart_.y) > thr);
        // Text that fits never starts a drag, so its click survives. The limit must be exceeded:
        // at a threshold of 2 a move of 3 starts it.
        if (!past || !overflows()) return;
        dragging_ = true;
        // Otherwise letting go over a link after scrolling would also open it.
        Stage::Get().CancelClick(e.touchId);
    }
    // Both points are converted to local units, so the text follows the finger at any scale.
    // Moving 10 local units up gives b.y - a.y = -10 and scrolls 10 further down. Measuring from
    // the start of the drag avoids accumulated error.
    eng::Vec2 a = GlobalToLocal(dragStart_), b = GlobalToLocal({e.x, e.y});
    SetScrollPos(h ? dragFrom_.x - (b.x - a.x) : scrollX_, v ? dragFrom_.y - (b.y - a.y) : scrollY_);
}

void TextField::OnTouchEndInternal(EventContext& e) {
    if (e.touchId != dragTouch_) return;
    dragTouch_ = -1;
    dragging_ = false;
}

// Aligns a line within the widest line, not within the box; BlockOffset adds the rest. Centred, a
// line of 60 in a block of 100 gets 20, and the block in a box of 140 gets 20 more: 40 in all.
float TextField::LineOffset(const Line& l) const {
    switch (format_.align) {
        case Align::Left: return 0;
        case Align::Center: return std::floor((textW_ - l.width) / 2);
        case Align::Right: return textW_ - l.width;
    }
    return 0;
}

// Alignment applies only on an axis where the text fits; past the edge the scroll offset takes
// over. A box without width counts as fitting, so centred text there starts at about -textW_ / 2,
// centred on the field's origin.
eng::Vec2 TextField::BlockOffset() {
    EnsureLayout();
    ClampScroll();
    float ox = 0, oy = 0;
    // Text larger than the box starts at its edge and moves by the scroll offset.
    if (width() > 0 && textW_ > width() + 0.5f) ox = -scrollX_;
    else if (format_.align == Align::Center) ox = std::floor((width() - textW_) / 2);
    else if (format_.align == Align::Right) ox = width() - textW_;
    if (height() > 0 && textH_ > height() + 0.5f) oy = -scrollY_;
    else if (format_.valign == VAlign::Middle) oy = std::floor((height() - textH_) / 2);
    else if (format_.valign == VAlign::Bottom) oy = height() - textH_;
    return {ox, oy};
}

void TextField::Render() {
    // Cleared first, so empty text or a missing font is not tried again each frame, only after the
    // next change.
    renderDirty_ = false;
    tex_.reset();
    if (textW_ <= 0 || textH_ <= 0) return;
    int st = format_.stroke;
    // The stroke needs room on both sides: text of 100x30 with stroke 2 makes a 104x34 image.
    int W = static_cast<int>(std::ceil(textW_)) + 2 * st, H = static_cast<int>(std::ceil(textH_)) + 2 * st;
    if (W > kMaxTextureSide || H > kMaxTextureSide) {
        eng::Log::Warning("text too large to draw: " + std::to_string(W) + "x" + std::to_string(H));
        // What lies beyond the limit is cropped, since Blit skips pixels outside the image.
        W = std::min(W, kMaxTextureSide);
        H = std::min(H, kMaxTextureSide);
    }
    TTF_Font* font = Fonts::Get(format_.font, usedSize_, format_.bold);
    if (!font) return;
    eng::Image img(W, H);
    float fontH = static_cast<float>(TTF_FontHeight(font));
    int ascent = TTF_FontAscent(font);
    for (const Line& l : lines_) {
        float lx = LineOffset(l);
        // An emoji can make a line taller than the font, so the text is centred in it: 48 against
        // 30 puts it 9 lower.
        int ly = static_cast<int>(std::floor(l.y + (l.height - fontH) / 2));
        size_t i = 0;
        while (i < l.glyphs.size()) {
            if (l.glyphs[i].emoji) {
                ++i;
                continue;
            }
            size_t j = i;
            std::string run;
            int link = l.glyphs[i].link;
            // Glyphs are drawn in runs that end at an emoji or a change of link, so each run has a
            // single colour.
            while (j < l.glyphs.size() && !l.glyphs[j].emoji && l.glyphs[j].link == link) {
                utf8::Append(run, l.glyphs[j].cp == '\t' ? U' ' : l.glyphs[j].cp);
                ++j;
            }
            int rx = static_cast<int>(std::floor(lx + l.glyphs[i].x));
            float runW = l.glyphs[j - 1].x + l.glyphs[j - 1].w - l.glyphs[i].x;
            eng::Color col = link >= 0 ? Config::linkColor : format_.color;
            if (st > 0) {
                // The outline goes first so the fill covers its inside. Its surface is larger by
                // the stroke width on every side, so with rx = 10 and stroke 2 it starts at 10 and
                // the fill at 12.
                TTF_SetFontOutline(font, st);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.c_str(), Sdl(format_.strokeColor))) {
                    Blit(img, s, rx, ly);
                    SDL_FreeSurface(s);
                }
                // The font handle is also used for measuring and for the fill below, so the
                // outline must not stay on.
                TTF_SetFontOutline(font, 0);
            }
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.c_str(), Sdl(col))) {
                Blit(img, s, rx + st, ly + st);
                SDL_FreeSurface(s);
            }
            if (link >= 0) {
                // Two pixels below the baseline. SetPixel is called directly here, so row and
                // columns are limited to the image first.
                int uy = ly + st + ascent + 2;
                if (uy >= 0 && uy < H)
                    for (int x = std::max(0, rx + st); x < std::min(W, rx + st + static_cast<int>(runW)); ++x)
                        img.SetPixel(x, uy, eng::Color{col.r, col.g, col.b, 1});
            }
            i = j;
        }
    }
    tex_ = eng::Texture::FromImage(std::move(img), "text");
}

void TextField::Draw(const DrawState& s) {
    EnsureLayout();
    if (renderDirty_) Render();
    eng::Vec2 off = BlockOffset();
    // Only text that reaches past the box pays for a clip rectangle.
    bool clipped = clip_ && overflows();
    if (clipped) {
        float st = static_cast<float>(format_.stroke);
        // Widened by the stroke on each side, so the outline at the box's edge is not cut off.
        // Each push needs the PopClip at the end.
        s.batch->PushClip(StageBounds(s.m * Affine::Translate(-st, -st), width() + 2 * st, height() + 2 * st));
    }
    float a = s.alpha * format_.color.a;
    if (tex_) {
        int st = format_.stroke;
        // Moved back by the stroke so that the fill, not the outline, starts at the text position.
        // The tint stays neutral because the colours are already in the texture.
        s.batch->Image(tex_.get(), eng::RectInt{0, 0, tex_->width(), tex_->height()}, s.m,
                       off.x - static_cast<float>(st), off.y - static_cast<float>(st),
                       static_cast<float>(tex_->width()), static_cast<float>(tex_->height()), eng::Color{}, a);
    }
    for (const Line& l : lines_) {
        float lx = off.x + LineOffset(l);
        for (const Glyph& g : l.glyphs) {
            if (!g.emoji) continue;
            const PackageItem* item = Packages::GetItemByURL(g.emoji->url);
            // A picture that cannot be found is skipped, but its space in the line remains.
            if (!item || !item->sprite) continue;
            float eh = static_cast<float>(g.emoji->height > 0 ? g.emoji->height : usedSize_);
            // Emoji take the field's alpha but not the text colour's, and are centred in the
            // line's height.
            s.batch->DrawSprite(*item->sprite, s.m, lx + g.x, off.y + l.y + (l.height - eh) / 2, g.w, eh, eng::Color{},
                                s.alpha);
        }
    }
    if (clipped) s.batch->PopClip();
}

namespace {
TextScroll ParseScroll(const std::string& s) {
    return s == "vertical"     ? TextScroll::Vertical
           : s == "horizontal" ? TextScroll::Horizontal
           : s == "both"       ? TextScroll::Both
                               : TextScroll::None;
}
}  // namespace

void TextField::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    std::unique_ptr<ChildDesign> scratch;
    const ChildDesign& d = design::DesignOf(j, ctx, scratch);
    TextFormat f = format_;
    AutoSize as = autoSize_;
    bool single = singleLine_;
    // Works on copies and bypasses the setters, so one Invalidate at the end covers all changes.
    // The new format is stored before the base class reads its part.
    d.format.ApplyTo(f, as, single);  // the style's keys, then the entry's
    if (d.textClip) clip_ = *d.textClip;
    if (d.textScroll) scroll_ = ParseScroll(*d.textScroll);
    format_ = f;
    autoSize_ = as;
    singleLine_ = single;
    Object::SetupFromChild(j, ctx);
    Invalidate();
}

// ---- rich text

void RichTextField::SetMarkup(bool on) {
    if (on == markup_) return;
    markup_ = on;
    Invalidate();
}

// Tags produce no characters; the text between them carries the link's index. <a href="x">hi</a>!
// gives "h" and "i" with link 0, "!" with -1, and links = {"x"}.
void RichTextField::Parse(const std::string& text, std::vector<Char>& out, std::vector<std::string>& links) {
    if (!markup_) {
        TextField::Parse(text, out, links);
        return;
    }
    int link = -1;
    std::string linkText;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::string_view rest(text.data() + i, text.size() - i);
            // Requires "<a>" or "<a ", so "<abc>" stays text, as does an opening tag inside an
            // open link or one without ">".
            if (link < 0 && (rest.rfind("<a>", 0) == 0 || rest.rfind("<a ", 0) == 0)) {
                size_t close = rest.find('>');
                if (close != std::string_view::npos) {
                    std::string_view attrs = rest.substr(2, close - 2);
                    std::string href;
                    size_t h = attrs.find("href=");
                    if (h != std::string_view::npos && h + 5 < attrs.size()) {
                        char q = attrs[h + 5];
                        if (q == '"' || q == '\'') {
                            size_t e = attrs.find(q, h + 6);
                            // For href="x" after a space, h is 1, the quote is at 6 and the
                            // closing one at 8, so one character from 7 is taken. A missing or
                            // unquoted value leaves href empty, and the link text replaces it
                            // later.
                            if (e != std::string_view::npos) href = std::string(attrs.substr(h + 6, e - h - 6));
                        }
                    }
                    links.push_back(href);
                    link = static_cast<int>(links.size()) - 1;
                    linkText.clear();
                    i += close + 1;
                    continue;
                }
            }
            if (link >= 0 && rest.rfind("</a>", 0) == 0) {
                if (links[link].empty()) links[link] = linkText;
                link = -1;
                i += 4;
                continue;
            }
        }
        size_t start = i;
        char32_t cp = utf8::Next(text, i);
        // Copies the source bytes, so the fallback href is exactly the UTF-8 between the tags.
        if (link >= 0) linkText.append(text, start, i - start);
        out.push_back(Char{cp, link});
    }
    if (link >= 0 && links[link].empty()) links[link] = linkText;  // unclosed: the rest is the link
}

// A link wrapped over several lines gives one rectangle per line, all with the same href. Scroll
// and alignment are included, so the rectangles match what is drawn.
std::vector<RichTextField::LinkArea> RichTextField::LinkAreas() {
    std::vector<LinkArea> out;
    eng::Vec2 off = BlockOffset();
    const auto& ls = lines();
    const auto& lk = links();
    for (const Line& l : ls) {
        float lx = off.x + LineOffset(l);
        size_t i = 0;
        while (i < l.glyphs.size()) {
            int link = l.glyphs[i].link;
            size_t j = i;
            while (j < l.glyphs.size() && l.glyphs[j].link == link) ++j;
            if (link >= 0 && link < static_cast<int>(lk.size())) {
                float x0 = lx + l.glyphs[i].x, x1 = lx + l.glyphs[j - 1].x + l.glyphs[j - 1].w;
                out.push_back(LinkArea{lk[link], eng::Rect{x0, off.y + l.y, x1 - x0, l.height}});
            }
            i = j;
        }
    }
    return out;
}

void RichTextField::OnClickInternal(EventContext& e) {
    if (e.sender != this) return;
    // The areas are in local units, so the point is converted for the test; the event sent on
    // keeps the original coordinates.
    eng::Vec2 p = GlobalToLocal({e.x, e.y});
    for (auto& a : LinkAreas()) {
        if (!a.rect.Contains(p.x, p.y)) continue;
        EventContext ctx;
        ctx.initiator = this;
        ctx.touchId = e.touchId;
        ctx.x = e.x;
        ctx.y = e.y;
        ctx.data = a.href;
        // At most one link is reported per click. LinkAreas returned copies, so a handler may
        // change the text without disturbing this loop.
        DispatchEvent(Ev::ClickLink, ctx);
        return;
    }
}

}  // namespace ui
