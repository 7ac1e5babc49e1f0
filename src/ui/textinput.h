#pragma once
// A text input: an editable text field with a prompt shown while it is
// empty, single or multi line, an optional maximum length (in UTF-16 units,
// as the phone counts characters), and the keyboard flag: when it is off a
// tap neither focuses the input nor opens a keyboard, though code may still
// request one. Focus goes to the input on a tap (keyboard on) or by
// RequestFocus; a tap elsewhere takes it away and raises "onFocusOut".
//
// Typing: while the input has the focus it takes the frame's text events
// (committed text, and IME composition shown in place until committed),
// Backspace, and Return (a new line when multi line, else the end of
// editing). On the desktop the focus starts SDL text input when a window
// exists and losing it stops it. Each change raises "onChanged".
//
// Look: the prompt has its own colour (the style's "promptColor"); an input
// may draw a frame sprite around itself, another one while it has the focus;
// text too long for the box scrolls so the caret, always after the last
// character, stays in view while the input has the focus.
#include <string>

#include <memory>

#include "ui/text.h"

namespace ui {

struct Sprite;

struct KeyboardOptions {
    int type = 0;  // 0 default, 2 numbers and punctuation, ...
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
    bool hideInput = false;
};

class TextInput : public TextField {
public:
    TextInput();
    ~TextInput() override;

    // The text without an IME composition in progress.
    std::string text() const override { return committed_; }
    void SetText(const std::string& t) override;

    const std::string& prompt() const { return prompt_; }
    void SetPrompt(const std::string& p);
    eng::Color promptColor() const { return promptColor_; }
    void SetPromptColor(eng::Color c) { promptColor_ = c; }
    // The frame drawn under the text over the input's box widened by the
    // margins (left, top, right, bottom); the focus frame replaces it while
    // the input has the focus.
    struct Frame {
        std::shared_ptr<const Sprite> sprite, focus;
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    const Frame& frame() const { return frame_; }
    void SetFrame(Frame f) { frame_ = std::move(f); }
    // Where the caret is drawn, in local pixels (x, top, height).
    eng::Rect CaretRect();
    // 0 = no limit.
    int maxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    bool multiline() const { return !singleLine(); }
    void SetMultiline(bool m) { SetSingleLine(!m); }
    // A read-only input shows its text and takes no typing.
    bool editable() const { return editable_; }
    void SetEditable(bool on);

    bool keyboardInput() const { return keyboardInput_; }
    void SetKeyboardInput(bool on);

    bool focused() const;
    void RequestFocus();
    // Focuses the input and starts text entry with these options; the text,
    // when given, replaces the input's.
    void OpenKeyboard(const KeyboardOptions& opts, const std::string* text = nullptr);
    void CloseKeyboard();
    // The options of the last keyboard request (tests; the phone's plug-in).
    const KeyboardOptions& lastKeyboard() const { return lastKeyboard_; }
    int keyboardRequests() const { return keyboardRequests_; }
    // The IME text being composed, not yet part of the text.
    const std::string& composition() const { return composition_; }

    // Inserts typed text at the end, cut to the maximum length.
    void InsertText(const std::string& utf8);
    void DeleteBackward();

    // ---- framework
    void Draw(const DrawState& s) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void OnClickInternal(EventContext& e) override;
    void Dispose() override;
    // Reads this frame's typing (the focus timer calls it).
    void ProcessInput();

private:
    void OnFocusIn();
    void OnFocusOut();
    void ShowComposition();
    void UpdateFocusable();
    void StartTextInput();
    void StopTextInput();
    void Changed();
    void FollowCaret();

    std::string prompt_;
    eng::Color promptColor_{0.6f, 0.6f, 0.6f, 1};
    Frame frame_;
    bool followCaret_ = false;
    int maxLength_ = 0;
    bool keyboardInput_ = true;
    bool editable_ = true;
    std::string composition_;
    std::string committed_;  // the text without the composition
    Handle<TextField> promptField_;
    bool textInputStarted_ = false;
    KeyboardOptions lastKeyboard_;
    int keyboardRequests_ = 0;
};

}  // namespace ui
