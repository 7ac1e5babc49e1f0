#pragma once
// Toasts and dialogs of the shell seen from a test: what was shown, and the
// editor's questions answered the way a person answers them (confirm, cancel,
// type and confirm), either at once or scripted ahead for dialogs that open
// later. Shell level: link it only into tests of the shell and above.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "ui/object.h"

class BaseController;
class PopupManager;

namespace qtest {

// While alive, every toast is recorded and shown as a plain component of the
// given size named after its text. Make it once the engine is set up.
class ToastCapture {
public:
    explicit ToastCapture(float width = 400, float height = 80);
    ~ToastCapture();
    ToastCapture(const ToastCapture&) = delete;
    ToastCapture& operator=(const ToastCapture&) = delete;

    const std::vector<std::string>& texts() const { return texts_; }
    bool Shown(std::string_view text) const;
    // The components made for the toasts, in order (empty once disposed).
    std::vector<ui::Handle<ui::Object>> made;

private:
    std::vector<std::string> texts_;
    eng::Handle<PopupManager> manager_;
};

// The open dialogs of the dialog manager (confirm, input, notice board).
class DialogCapture {
public:
    enum class Reply { Confirm, Cancel };
    DialogCapture() = default;
    ~DialogCapture();
    DialogCapture(const DialogCapture&) = delete;
    DialogCapture& operator=(const DialogCapture&) = delete;

    // The dialog open now, the last shown when several are; nullptr when none.
    static BaseController* Open();
    // Its message (the title text of its view), "" when none is open.
    static std::string OpenMessage();
    // Answers the open dialog now; false when none is open.
    static bool Confirm();
    static bool Cancel();
    // Types into the open input dialog, replacing its text, then confirms.
    static bool ConfirmInput(const std::string& text);

    // Scripted: each dialog open from now on gets the next reply in the
    // input phase of a frame it is open in, after the toolkit's own clicks. The messages of the answered
    // dialogs are kept in order.
    void Answer(std::initializer_list<Reply> answers);
    size_t pending() const { return script_.size(); }
    const std::vector<std::string>& answered() const { return answered_; }

private:
    void OnFrame();
    std::deque<Reply> script_;
    std::vector<std::string> answered_;
    eng::HookId hook_ = 0;
};

}  // namespace qtest
