#include "ui/textinput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/utf8.h"
#include "ui/render.h"
#include "ui/stage.h"
#include "ui/utf8.h"

namespace ui {

namespace {
constexpr eng::Color kPromptColor{0.6f, 0.6f, 0.6f, 1};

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
    if (textInputStarted_ && Window()) SDL_StopTextInput();
}

void TextInput::SetText(const std::string& t) {
    committed_ = t;
    composition_.clear();
    TextField::SetText(t);
}

void TextInput::SetPrompt(const std::string& p) { prompt_ = p; }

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

void TextInput::UpdateFocusable() { focusable = keyboardInput_ && editable_; }

bool TextInput::focused() const { return Stage::Exists() && Stage::Get().focus() == this; }

void TextInput::RequestFocus() {
    if (!disposed()) Stage::Get().SetFocus(this);
}

void TextInput::OpenKeyboard(const KeyboardOptions& opts, const std::string* text) {
    if (disposed()) return;
    if (text) SetText(*text);
    lastKeyboard_ = opts;
    ++keyboardRequests_;
    RequestFocus();
    StartTextInput();
}

void TextInput::CloseKeyboard() {
    if (focused()) Stage::Get().SetFocus(nullptr);
}

void TextInput::StartTextInput() {
    if (SDL_Window* w = Window()) {
        // The IME's candidate window goes next to the input.
        eng::Vec2 p = LocalToGlobal({0, 0}), q = LocalToGlobal({width(), height()});
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(q.x - p.x), static_cast<int>(q.y - p.y)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
        textInputStarted_ = true;
        (void)w;
    }
}

void TextInput::StopTextInput() {
    if (textInputStarted_ && Window()) SDL_StopTextInput();
    textInputStarted_ = false;
}

void TextInput::OnFocusIn() {
    if (!editable_) return;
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
    // An unfinished composition goes with the focus.
    if (!composition_.empty()) {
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

void TextInput::ShowComposition() { TextField::SetText(committed_ + composition_); }

void TextInput::Changed() {
    ShowComposition();
    DispatchEvent(Ev::Changed);
}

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
        afterCR = cr;
        if ((cp == '\n' || cr) && singleLine()) continue;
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
        if (!focused()) return;
        if (ev.kind == eng::TextEvent::Composition) {
            composition_ = ev.text;
            ShowComposition();
        } else {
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
    bool empty = committed_.empty() && composition_.empty();
    if (empty && !prompt_.empty() && !focused()) {
        TextField* p = promptField_.get();
        if (!p) {
            p = New<TextField>();
            promptField_ = p;
        }
        TextFormat f = format();
        f.color = kPromptColor;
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
    eng::Vec2 off = BlockOffset();
    const auto& ls = lines();
    float cx = off.x, cy = off.y, ch = static_cast<float>(format().size);
    if (!ls.empty()) {
        const auto& l = ls.back();
        cx = off.x + LineOffset(l) + l.width;
        cy = off.y + l.y;
        ch = l.height;
    } else if (format().align == Align::Center) {
        cx = std::floor(width() / 2);
    } else if (format().align == Align::Right) {
        cx = width() - 2;
    }
    s.batch->Fill(s.m, cx, cy, 2, ch, format().color, s.alpha);
}

void TextInput::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    TextField::SetupFromChild(j, ctx);
    committed_ = TextField::text();
    if (auto p = j.find("prompt"); p != j.end() && p->is_string()) prompt_ = p->get<std::string>();
    if (auto m = j.find("multiline"); m != j.end() && m->is_boolean()) SetMultiline(m->get<bool>());
    if (auto m = j.find("maxLength"); m != j.end() && m->is_number_integer()) SetMaxLength(m->get<int>());
    if (auto k = j.find("keyboard"); k != j.end() && k->is_boolean()) SetKeyboardInput(k->get<bool>());
    if (auto e = j.find("editable"); e != j.end() && e->is_boolean()) {
        SetEditable(e->get<bool>());
    }
}

void TextInput::Dispose() {
    if (disposed()) return;
    if (TextField* p = promptField_.get()) p->Dispose();
    if (Stage::Exists()) Timers::Get().Remove(KeyOf(this, "typing"));
    StopTextInput();
    TextField::Dispose();
}

}  // namespace ui
