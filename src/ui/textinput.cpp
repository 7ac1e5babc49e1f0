/*
 * Handles typing at the end of a text field. The typed text lives in committed_ and the unfinished
 * IME text in composition_; the base field displays the two joined, so a change to either is
 * followed by ShowComposition. Gaining the focus starts a keyed frame timer that runs
 * ProcessInput, which turns the engine's text events and editing keys into InsertText,
 * DeleteBackward or CloseKeyboard. Losing the focus stops that timer and SDL text input and drops
 * the composition. Draw paints the frame, then either the prompt or the text with its caret.
 */
#include "ui/textinput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/utf8.h"
#include "ui/fonts.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/sprite.h"
#include "ui/stage.h"
#include "ui/utf8.h"

namespace ui {

namespace {
// Null without a backend; callers then leave SDL text input alone.
SDL_Window* Window() {
    auto* b = eng::Engine::Get().backend();
    return b ? b->window() : nullptr;
}
}  // namespace

TextInput::TextInput() {
    focusable = true;
    AddListener(Ev::FocusIn, this, &TextInput::OnFocusIn);
    AddListener(Ev::FocusOut, this, &TextInput::OnFocusOut);
}

TextInput::~TextInput() {
    // After Dispose the flag is already false, so SDL is not stopped a second time.
    if (textInputStarted_ && Window()) SDL_StopTextInput();
}

// Drops a composition in progress as well; otherwise the next ShowComposition would append it to
// the new text.
void TextInput::SetText(const std::string& t) {
    committed_ = t;
    composition_.clear();
    TextField::SetText(t);
}

void TextInput::SetPrompt(const std::string& p) { prompt_ = p; }

// A negative limit becomes 0, which InsertText takes as no limit. Text already held is not
// shortened.
void TextInput::SetMaxLength(int n) { maxLength_ = std::max(0, n); }

void TextInput::SetKeyboardInput(bool on) {
    keyboardInput_ = on;
    UpdateFocusable();
}

void TextInput::SetEditable(bool on) {
    editable_ = on;
    UpdateFocusable();
    if (!on) CloseKeyboard();
}

// Both flags must be on, so each of their setters calls this after its change.
void TextInput::UpdateFocusable() { focusable = keyboardInput_ && editable_; }

bool TextInput::focused() const { return Stage::Exists() && Stage::Get().focus() == this; }

void TextInput::RequestFocus() {
    if (!disposed()) Stage::Get().SetFocus(this);
}

// The text is replaced before the focus moves. The options are only stored for lastKeyboard();
// StartTextInput does not read them.
void TextInput::OpenKeyboard(const KeyboardOptions& opts, const std::string* text) {
    if (disposed()) return;
    if (text) SetText(*text);
    lastKeyboard_ = opts;
    ++keyboardRequests_;
    RequestFocus();
    StartTextInput();
}

// Leaves the focus alone when something else holds it. The actual clean-up happens in OnFocusOut.
void TextInput::CloseKeyboard() {
    if (focused()) Stage::Get().SetFocus(nullptr);
}

void TextInput::StartTextInput() {
    if (SDL_Window* w = Window()) {
        // The IME's candidate window goes next to the input.
        eng::Vec2 p = LocalToGlobal({0, 0}), q = LocalToGlobal({width(), height()});
        // Both corners are converted to global coordinates and subtracted, so scaling is included:
        // a 200x40 box at (10, 20) drawn at twice its size gives 10, 20, 400, 80.
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(q.x - p.x), static_cast<int>(q.y - p.y)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
        textInputStarted_ = true;
        (void)w;
    }
}

void TextInput::StopTextInput() {
    if (textInputStarted_ && Window()) SDL_StopTextInput();
    // Cleared even when the window is gone, so a later stop does not call SDL.
    textInputStarted_ = false;
}

void TextInput::OnFocusIn() {
    if (!editable_) return;
    FollowCaret();
    // The callback holds a handle instead of this, so a frame that runs after the input is gone
    // finds null and removes the timer by its key. Adding under the same key replaces the old
    // timer, so a repeated focus-in does not read the typing twice per frame.
    Handle<TextInput> self(this);
    ListenerKey key = KeyOf(this, "typing");
    Timers::Get().FrameLoop([self, key] {
        if (TextInput* t = self.get()) t->ProcessInput();
        else Timers::Get().Remove(key);
    }, key);
    StartTextInput();
}

void TextInput::OnFocusOut() {
    Timers::Get().Remove(KeyOf(this, "typing"));
    StopTextInput();
    // A single line shows its start again once editing ends.
    if (singleLine()) SetScrollPos(0, scrollPos().y);
    followCaret_ = false;
    // An unfinished composition goes with the focus.
    if (!composition_.empty()) {
        // Cleared first, so ShowComposition puts back the committed text alone; the composed text
        // is not inserted.
        composition_.clear();
        ShowComposition();
    }
}

void TextInput::OnClickInternal(EventContext& e) {
    if (e.sender != this || !keyboardInput_ || !editable_) return;
    KeyboardOptions o;
    o.multiline = multiline();
    OpenKeyboard(o);
}

// The base field holds the joined text, which is why text() is overridden to return only the
// committed part.
void TextInput::ShowComposition() {
    TextField::SetText(committed_ + composition_);
    FollowCaret();
}

void TextInput::FollowCaret() { followCaret_ = true; }

// The last laid-out line includes any composition, so the caret stands after it. The x is held
// between 0 and width - 2, as the caret is 2 wide: in a box 100 wide, text ending at 130 puts it
// at 98. The inner max keeps the upper bound from falling below 0 in a very narrow box, which
// std::clamp requires.
eng::Rect TextInput::CaretRect() {
    eng::Vec2 off = BlockOffset();
    const auto& ls = lines();
    // Kept inside the box: at the end of a scrolled line it stands on the edge.
    auto inside = [this](float x) { return std::clamp(x, 0.f, std::max(0.f, width() - 2)); };
    if (!ls.empty()) {
        const auto& l = ls.back();
        return {inside(off.x + LineOffset(l) + l.width), off.y + l.y, 2, l.height};
    }
    // No text: where the first line would stand.
    TTF_Font* font = Fonts::Get(format().font, effectiveFontSize(), format().bold);
    float lh = font ? static_cast<float>(TTF_FontHeight(font)) : static_cast<float>(format().size);
    float cx = 0, cy = 0;
    if (format().align == Align::Center) cx = std::floor(width() / 2);
    else if (format().align == Align::Right) cx = width() - 2;
    // With a height of 30 and a line height of 20, the middle case gives 5.
    if (format().valign == VAlign::Middle) cy = std::floor((height() - lh) / 2);
    else if (format().valign == VAlign::Bottom) cy = height() - lh;
    return {inside(cx), cy, 2, lh};
}

// The field is updated before the event, so listeners see the new text.
void TextInput::Changed() {
    ShowComposition();
    DispatchEvent(Ev::Changed);
}

// Filters the input one code point at a time and raises Changed once for the whole insertion, or
// not at all when nothing is left to add. Multi line, "a\r\nb" adds "a\nb"; single line, it adds
// "ab".
void TextInput::InsertText(const std::string& utf8) {
    if (utf8.empty()) return;
    std::string add;
    size_t have = utf8::Utf16Length(committed_);
    size_t i = 0;
    bool afterCR = false;
    while (i < utf8.size()) {
        size_t start = i;
        char32_t cp = utf8::Next(utf8, i);
        bool cr = cp == '\r';
        // "\r\n" and "\r" are one line break.
        if (cp == '\n' && afterCR) {
            afterCR = false;
            continue;
        }
        // Recorded before the single-line skip, so the "\n" of a "\r\n" is recognised there too.
        afterCR = cr;
        if ((cp == '\n' || cr) && singleLine()) continue;
        // A code point above 0xFFFF takes two UTF-16 units. With a limit of 5 and 4 units held, an
        // emoji would make 6, so insertion stops there and drops the rest, even characters that
        // would still fit.
        size_t units = cp > 0xFFFF ? 2 : 1;
        if (maxLength_ > 0 && have + units > static_cast<size_t>(maxLength_)) break;
        have += units;
        if (cr) add.push_back('\n');
        else add.append(utf8, start, i - start);
    }
    if (add.empty()) return;
    committed_ += add;
    Changed();
}

void TextInput::DeleteBackward() {
    if (committed_.empty()) return;
    // Back over one character as the decoder reads it: a run of stray bytes
    // is several replacements, not one with the character before it.
    committed_.resize(eng::utf8::LastStart(committed_));
    Changed();
}

void TextInput::ProcessInput() {
    if (!focused() || !editable_) return;
    const eng::Input& in = eng::Engine::Get().input();
    for (const eng::TextEvent& ev : in.textEvents()) {
        // Checked again for each event, because a Changed listener may have moved the focus.
        if (!focused()) return;
        if (ev.kind == eng::TextEvent::Composition) {
            composition_ = ev.text;
            ShowComposition();
        } else {
            // Cleared before inserting, so the committed text does not appear next to its own
            // composition. InsertText returns early when it adds nothing, so ShowComposition is
            // called again to take the composition off the screen.
            composition_.clear();
            InsertText(ev.text);
            ShowComposition();
        }
    }
    // Editing keys act on the text only while nothing is being composed.
    if (!composition_.empty()) return;
    if (in.GetKeyDown(SDLK_BACKSPACE)) DeleteBackward();
    if (in.GetKeyDown(SDLK_RETURN) || in.GetKeyDown(SDLK_KP_ENTER)) {
        if (multiline()) InsertText("\n");
        else CloseKeyboard();
    }
}

void TextInput::Draw(const DrawState& s) {
    // Drawn first, so it lies beneath the text. Without a focus sprite the normal one stays while
    // focused.
    if (const Sprite* fr = (focused() && frame_.focus ? frame_.focus : frame_.sprite).get())
        s.batch->DrawSprite(*fr, s.m, -frame_.left, -frame_.top, width() + frame_.left + frame_.right,
                            height() + frame_.top + frame_.bottom, eng::Color{}, s.alpha);
    if (followCaret_ && focused()) {
        // The caret is after the last character: show the end.
        followCaret_ = false;
        SetScrollPos(maxScrollX(), maxScrollY());
    }
    bool empty = committed_.empty() && composition_.empty();
    if (empty && !prompt_.empty() && !focused()) {
        TextField* p = promptField_.get();
        // The prompt field is created on first need, then kept and brought up to date on each
        // prompt draw. The return skips the input's own text, which is empty.
        if (!p) {
            p = New<TextField>();
            promptField_ = p;
        }
        TextFormat f = format();
        f.color = promptColor_;
        if (p->text() != prompt_) p->SetText(prompt_);
        p->SetFormat(f);
        p->SetSingleLine(singleLine());
        p->SetEmojies(emojies());
        p->SetSize(width(), height());
        p->Draw(s);
        return;
    }
    TextField::Draw(s);
    if (!focused()) return;
    // The caret after the last character.
    eng::Rect c = CaretRect();
    s.batch->Fill(s.m, c.x, c.y, c.w, c.h, format().color, s.alpha);
}

void TextInput::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    TextField::SetupFromChild(j, ctx);
    // The qualified call matters: the override would return committed_ itself and miss the text
    // the base class has just read.
    committed_ = TextField::text();
    if (auto p = j.find("prompt"); p != j.end() && p->is_string()) prompt_ = p->get<std::string>();
    if (auto st = j.find("style"); st != j.end() && st->is_string() && ctx.package)
        if (const nlohmann::json* style = ctx.package->GetStyle(st->get<std::string>()))
            if (auto c = style->find("promptColor"); c != style->end()) promptColor_ = design::ParseColor(*c, promptColor_);
    // Read after the style, so the input's own colour wins.
    if (auto c = j.find("promptColor"); c != j.end()) promptColor_ = design::ParseColor(*c, promptColor_);
    if (auto fr = j.find("frame"); fr != j.end() && fr->is_object() && ctx.package) {
        Frame f;
        if (auto sp = fr->find("sprite"); sp != fr->end() && sp->is_string()) f.sprite = ctx.package->GetSprite(sp->get<std::string>());
        if (auto sp = fr->find("focus"); sp != fr->end() && sp->is_string()) f.focus = ctx.package->GetSprite(sp->get<std::string>());
        // Margins count only as an array of exactly four numbers; otherwise they stay 0.
        if (auto m = fr->find("margin"); m != fr->end() && m->is_array() && m->size() == 4 &&
            std::all_of(m->begin(), m->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            f.left = (*m)[0].get<float>();
            f.top = (*m)[1].get<float>();
            f.right = (*m)[2].get<float>();
            f.bottom = (*m)[3].get<float>();
        }
        frame_ = std::move(f);
    }
    // Set before the scroll default below, which depends on multiline().
    if (auto m = j.find("multiline"); m != j.end() && m->is_boolean()) SetMultiline(m->get<bool>());
    // Several lines scroll by a drag unless the design says otherwise.
    if (multiline() && j.find("scroll") == j.end()) SetScroll(TextScroll::Vertical);
    if (auto m = j.find("maxLength"); m != j.end() && m->is_number_integer()) SetMaxLength(m->get<int>());
    if (auto k = j.find("keyboard"); k != j.end() && k->is_boolean()) SetKeyboardInput(k->get<bool>());
    if (auto e = j.find("editable"); e != j.end() && e->is_boolean()) {
        SetEditable(e->get<bool>());
    }
}

void TextInput::Dispose() {
    if (disposed()) return;
    if (TextField* p = promptField_.get()) p->Dispose();
    // Timers::Get goes through the stage, so it is called only while one exists.
    if (Stage::Exists()) Timers::Get().Remove(KeyOf(this, "typing"));
    StopTextInput();
    TextField::Dispose();
}

}  // namespace ui
