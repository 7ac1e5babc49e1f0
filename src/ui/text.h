#pragma once
// Text fields and rich text.
//
// A text field lays its text out in lines: hard breaks at "\n", and, unless
// it is single-line or sizes itself to the text, word wrap at its width that
// breaks after spaces and between any two CJK characters. Emoji code points
// of its emoji table are drawn as their package images. The laid-out text is
// rendered once into a texture, so drawing a frame costs one quad per field
// plus one per emoji; it is rendered again only when text, format or size change.
//
// Rich text adds links written as <a href="...">text</a>; a tap on one
// raises "onClickLink" with the href (the link text when there is none).
// Nothing else is markup: square brackets and other text stay as typed.
//
// Text that does not fit its box is clipped to it and starts at the box's
// top (and left, for a line too wide); a field that scrolls follows a drag
// to show the rest. A field that shrinks to fit stops at a legible size and
// ends in "…" where the text still does not fit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "ui/object.h"

namespace eng {
class Texture;
}

namespace ui {

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class AutoSize { None, Both, Height, Shrink };
enum class TextScroll { None, Vertical, Horizontal, Both };

struct TextFormat {
    std::string font;  // family; "" = the default font
    int size = 24;
    eng::Color color{0, 0, 0, 1};
    bool bold = false;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    int leading = 3;  // pixels between lines
    int stroke = 0;   // outline width in pixels
    eng::Color strokeColor{0, 0, 0, 1};
};

// An emoji: the item URL of its picture and, optionally, its size in layout.
struct Emoji {
    std::string url;
    int width = 0, height = 0;  // 0: the font size
};
using EmojiTable = std::map<uint32_t, Emoji>;

class TextField : public Object {
public:
    TextField();
    ~TextField() override;

    std::string text() const override { return text_; }
    void SetText(const std::string& t) override;

    const TextFormat& format() const { return format_; }
    void SetFormat(const TextFormat& f);
    void SetFont(const std::string& family);
    void SetFontSize(int size);
    void SetBold(bool b);
    void SetAlign(Align a);
    void SetVAlign(VAlign v);
    void SetLeading(int px);
    void SetStroke(int px, eng::Color c);
    bool HasColor() const override { return true; }
    eng::Color color() const override { return format_.color; }
    void SetColor(eng::Color c) override;

    AutoSize autoSize() const { return autoSize_; }
    void SetAutoSize(AutoSize a);
    bool singleLine() const { return singleLine_; }
    void SetSingleLine(bool s);

    void SetEmojies(std::shared_ptr<const EmojiTable> table);
    const std::shared_ptr<const EmojiTable>& emojies() const { return emojies_; }

    // Size of the laid-out text.
    float textWidth();
    float textHeight();
    int lineCount();
    // The characters of line i as UTF-8.
    std::string lineText(int i);
    // The font size actually used (smaller after shrinking).
    int effectiveFontSize();
    // Shrinking stops here (or at the format's size when that is smaller).
    static constexpr int kMinShrinkSize = 20;
    // Whether shrinking gave up and the text ends in "…".
    bool truncated() { return EnsureLayout(), truncated_; }

    // Clipping and scrolling of text larger than the box.
    bool clip() const { return clip_; }
    void SetClip(bool on) { clip_ = on; }
    TextScroll scroll() const { return scroll_; }
    void SetScroll(TextScroll s) { scroll_ = s; }
    // Whether the text reaches past the box (a box of no size has no edge).
    bool overflows();
    // Scroll offsets: 0 shows the start; kept within the text.
    eng::Vec2 scrollPos() const { return {scrollX_, scrollY_}; }
    void SetScrollPos(float x, float y);
    float maxScrollX();
    float maxScrollY();

    void Draw(const DrawState& s) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void OnTouchBeginInternal(EventContext& e) override;
    void OnTouchMoveInternal(EventContext& e) override;
    void OnTouchEndInternal(EventContext& e) override;

protected:
    struct Char {
        char32_t cp = 0;
        int link = -1;
    };
    // Turns the text into characters; rich text reads its markup here.
    virtual void Parse(const std::string& text, std::vector<Char>& out, std::vector<std::string>& links);

    struct Glyph {
        char32_t cp = 0;
        float x = 0, w = 0;
        int link = -1;
        const Emoji* emoji = nullptr;
    };
    struct Line {
        std::vector<Glyph> glyphs;
        float width = 0, y = 0, height = 0;
    };
    void EnsureLayout();
    void Invalidate();
    const std::vector<Line>& lines() { return EnsureLayout(), lines_; }
    // Offset of the text block inside the field.
    eng::Vec2 BlockOffset();
    float LineOffset(const Line& l) const;
    const std::vector<std::string>& links() { return EnsureLayout(), links_; }

    void OnSizeChanged() override;

private:
    void Layout(int fontSize);
    void Ellipsize();
    void ClampScroll();
    void Render();

    std::string text_;
    TextFormat format_;
    AutoSize autoSize_ = AutoSize::None;
    bool singleLine_ = false;
    std::shared_ptr<const EmojiTable> emojies_;

    std::vector<Line> lines_;
    std::vector<std::string> links_;
    float textW_ = 0, textH_ = 0;
    int usedSize_ = 0;
    bool layoutDirty_ = true;
    bool renderDirty_ = true;
    bool sizing_ = false;
    bool truncated_ = false;
    bool clip_ = true;
    TextScroll scroll_ = TextScroll::None;
    float scrollX_ = 0, scrollY_ = 0;
    int dragTouch_ = -1;
    bool dragging_ = false;
    eng::Vec2 dragStart_, dragFrom_;
    std::shared_ptr<eng::Texture> tex_;
};

class RichTextField : public TextField {
public:
    // Local rectangles of the links, for tests and hit testing.
    struct LinkArea {
        std::string href;
        eng::Rect rect;
    };
    std::vector<LinkArea> LinkAreas();
    void OnClickInternal(EventContext& e) override;
    // Off: the text is shown exactly as it is, tags included, with no links
    // (for texts that come from outside the program).
    bool markup() const { return markup_; }
    void SetMarkup(bool on);

protected:
    void Parse(const std::string& text, std::vector<Char>& out, std::vector<std::string>& links) override;

private:
    bool markup_ = true;
};

}  // namespace ui
