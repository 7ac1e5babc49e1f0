#pragma once
// A button: common, check or radio mode; `selected`; the state controller
// named "button" (pages up, down, over, selectedOver, by name or by index
// 0..3) driven by touches; the title (text of the child "title") and icon
// (child "icon"); a related controller page for radio groups, kept in step
// both ways; "on click set page p of controller c" of the parent; FireClick
// with the pressed effect; the per-button sound flag.
#include <optional>
#include <string>

#include "ui/component.h"

namespace ui {

struct ButtonDesign;

class Button : public Component {
public:
    enum class Mode { Common, Check, Radio };

    Button();

    Mode mode() const { return mode_; }
    void SetMode(Mode m) { mode_ = m; }
    bool selected() const { return selected_; }
    // Changes the state without a click event; a radio button also moves its
    // related controller (silently).
    void SetSelected(bool on);

    std::string title() const;
    void SetTitle(const std::string& t);
    std::string text() const override { return title(); }
    void SetText(const std::string& t) override { SetTitle(t); }
    std::string icon() const override;
    void SetIcon(const std::string& url) override;

    bool sound = false;
    bool changeStateOnClick = true;

    // Radio groups: a page of a controller of the parent.
    void SetRelated(std::string controller, int page);
    const std::string& relatedController() const { return relatedController_; }
    int relatedPage() const { return relatedPage_; }
    // A click also selects this page of this controller of the parent (notifying).
    void SetClickPage(std::string controller, int page);

    // A click from code: the same handling as a tap, with the pressed look
    // for a moment when downEffect is set.
    void FireClick(bool downEffect = true);

    // State controller page names.
    static constexpr const char* kUp = "up";
    static constexpr const char* kDown = "down";
    static constexpr const char* kOver = "over";
    static constexpr const char* kSelectedOver = "selectedOver";
    Controller* stateController() const;

    // ---- framework
    void OnTouchBeginInternal(EventContext& e) override;
    void OnTouchEndInternal(EventContext& e) override;
    void OnClickInternal(EventContext& e) override;
    void OnRelatedControllerChanged(Controller& c);
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void AfterSetup() override;
    bool HitsOwnArea() const override { return true; }
    // Held down, or a selected check or radio button.
    bool LooksPressed() const override { return down_ || (mode_ != Mode::Common && selected_); }

private:
    void SetState(const char* page);
    void UpdateState();
    void HandleClick();
    void ReadExtras(const ButtonDesign& d);
    Controller* ParentController(const std::string& name) const;

    Mode mode_ = Mode::Common;
    bool selected_ = false;
    bool down_ = false;
    std::string relatedController_;
    int relatedPage_ = -1;
    std::string clickController_;
    int clickPage_ = -1;
    std::string pendingIcon_;
};

}  // namespace ui
