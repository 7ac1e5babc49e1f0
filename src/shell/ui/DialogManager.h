#pragma once
// The editor's questions and long-work reports: a confirm dialog, a
// text-input dialog whose confirm may refuse the text and keep it open, a
// notice-board dialog whose links open in the browser, a wait popup and a
// progress popup.
//
// The dialogs are Pop screens attached as children of the current screen, so
// they take the back key before it; closed, they are parked alive under the
// navigator's backup root and reused. A dialog asked for while no screen is
// current (at start-up) is pushed on the screen stack instead: it enters at
// the next stack update and its buttons still act; closing it then releases
// it. The wait and progress popups are bare components on the popup layer.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_BBSPopup;
class UI_DialogPopup;
class UI_InputDialog;
class UI_ProgressPopup;
class UI_WaitPopup;
}  // namespace EventEditor

class NormalDialogUIController;
class InputDialogUIController;
class BBSDialogUIController;

class DialogManager {
public:
    struct NormalInfo {
        std::string top;
        std::string tittle;
        std::function<void()> Confirm;
        std::function<void()> Cancel;
        // The notice board shows tittle as plain text, markup and links not read.
        bool plain = false;
        NormalInfo() = default;
        NormalInfo(std::string title, std::function<void()> confirm, std::function<void()> cancel,
                   std::string topText = "")
            : top(std::move(topText)), tittle(std::move(title)), Confirm(std::move(confirm)), Cancel(std::move(cancel)) {}
    };
    struct InputInfo {
        std::string tittle;
        std::string content;
        // Gets the entered text; false keeps the dialog open.
        std::function<bool(const std::string&)> Confirm;
        std::function<void()> Cancel;
        InputInfo() = default;
        InputInfo(std::string title, std::string text, std::function<bool(const std::string&)> confirm,
                  std::function<void()> cancel)
            : tittle(std::move(title)), content(std::move(text)), Confirm(std::move(confirm)), Cancel(std::move(cancel)) {}
    };

    static DialogManager& Inst();

    static void ShowNormal(const std::string& title, std::function<void()> confirm = {},
                           std::function<void()> cancel = {});
    static void ShowInput(const std::string& title, const std::string& content,
                          std::function<bool(const std::string&)> confirm = {}, std::function<void()> cancel = {});
    static void ShowBbs(const std::string& top, const std::string& title, std::function<void()> confirm = {},
                        std::function<void()> cancel = {});
    // The same for a text from outside (an online notice): shown as it is,
    // so its markup can neither style the board nor add links.
    static void ShowBbsPlain(const std::string& top, const std::string& title, std::function<void()> confirm = {},
                             std::function<void()> cancel = {});
    static void ShowWait(const std::string& content);
    static void HideWait();
    static bool isWait();
    static void ShowProgress(const std::string& content, float value);
    static void HideProgress();
    static bool isProcess();

    // The progress label for a value: the percentage truncated to two
    // decimals in its shortest form ("12.34%", "50%").
    static std::string ProgressText(float value);
    // The height of a confirm dialog's message: 130 up to 70 characters
    // (UTF-16 units), else characters / 18 * 40.
    static float MessageHeight(const std::string& message);
    // The confirm dialog's message never grows past this: with the margins
    // it keeps the dialog, buttons included, on a screen of this height.
    static float MaxMessageHeight(float screenHeight);
    static constexpr float kDialogMargin = 48;

    NormalDialogUIController* AddNormal(NormalInfo info);
    InputDialogUIController* AddInput(InputInfo info);
    BBSDialogUIController* AddBBS(NormalInfo info);
    void AppearWait(const std::string& content);
    void DisappearWait();
    void AddProgress(const std::string& content, float value);
    void RemoveProcess();

    std::vector<eng::Handle<NormalDialogUIController>> normalList;
    std::vector<eng::Handle<InputDialogUIController>> inputList;
    eng::Handle<BBSDialogUIController> bbsDialog;
    ui::Handle<EventEditor::UI_WaitPopup> waitDialog;
    ui::Handle<EventEditor::UI_ProgressPopup> processDialog;

private:
    DialogManager() = default;
    // Shows a dialog over the current screen, or on the stack when none.
    static void Host(BaseController* dialog);
};

// The confirm dialog.
class NormalDialogUIController : public BaseController {
public:
    std::optional<DialogManager::NormalInfo> model;
    EventEditor::UI_DialogPopup* view = nullptr;

    void ClickComfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }

protected:
    void OnInit() override;
    void OnEnter() override;
};

// The text-input dialog (no cancel button: the backdrop and the back key cancel).
class InputDialogUIController : public BaseController {
public:
    std::optional<DialogManager::InputInfo> model;
    EventEditor::UI_InputDialog* view = nullptr;

    void ClickComfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }

protected:
    void OnInit() override;
    void OnEnter() override;
};

// The notice board: a heading and a message with links.
class BBSDialogUIController : public BaseController {
public:
    std::optional<DialogManager::NormalInfo> model;
    EventEditor::UI_BBSPopup* view = nullptr;
    // Where a tapped link goes (the browser unless replaced).
    static inline std::function<void(const std::string&)> openLink;

    void ClickComfirm() override;
    void ClickReturn() override;
    void ClickFixBG() override { ClickReturn(); }

protected:
    void OnInit() override;
    void OnEnter() override;
};

// The progress popup as a screen of its own (kind Fix): shows its data as
// text and ignores the back key.
class ProgressDiaUIController : public BaseController {
public:
    EventEditor::UI_ProgressPopup* view = nullptr;
    void OnBack() override {}

protected:
    void OnInit() override;
    void OnEnter() override;
};
