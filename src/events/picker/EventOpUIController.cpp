/*
 * Turns a tap on a command button into a new record, sends it through that command's edit screen
 * and writes the confirmed record into the list being edited. One static table supplies the
 * captions, screens and factories, and is also searched by record type to reopen an existing
 * record. ResultCallback is static and finds the list through the registered CommandDataServer, so
 * it does not need the picker that started the edit to be alive.
 */
#include "events/picker/EventOpUIController.h"

#include "data/commands/command_data_server.h"
#include "data/commands/commands.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_BigCmdPopItem.h"
#include "ui_bindings/editor/UI_CommandOptionPop.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace {

// Gives every record class a factory of the same signature, so the table can hold plain function
// pointers.
template <class T>
std::shared_ptr<CommandItemModel> Make() {
    return std::make_shared<T>();
}

template <class T>
constexpr EventOpUIController::Entry E(std::string_view caption, std::string_view screen) {
    return {caption, screen, T::kTypeName, &Make<T>};
}

// The record a result carries, or nothing.
std::shared_ptr<CommandItemModel> RecordOf(const std::any& data) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the next
    // form can be tried.
    if (auto* p = std::any_cast<std::shared_ptr<CommandItemModel>>(&data)) return *p;
    // Cloned because data is const and keeps its own record; an empty CommandPtr falls through to
    // the null return.
    if (auto* d = std::any_cast<CommandPtr>(&data))
        if (*d) return std::shared_ptr<CommandItemModel>((*d)->Clone());
    return nullptr;
}

}  // namespace

const std::array<EventOpUIController::Entry, EventOpUIController::kCount>& EventOpUIController::Entries() {
    // The position here is the button index used by both RenderItem and ChooseCommand, so
    // reordering moves caption, screen and factory together. Keep kCount equal to the number of
    // rows: a missing row would leave a null make.
    static const std::array<Entry, kCount> table{{
        E<DialogModel>("文字", "DialogUIController"),
        E<OptionModel>("选项", "OptionUIController"),
        E<VariableModel>("变量", "VariableUIController"),
        E<DecideModel>("分歧", "DecideUIController"),
        E<PhotoModel>("图片", "ImageUIController"),
        E<AudioModel>("声音", "AudioUIController"),
        E<MoveModel>("移动", "MoveUIController"),
        E<JumpModel>("跳转", "JumpUIController"),
        E<PictureModel>("画面", "PictureUIController"),
        E<SysEveModel>("系统", "SysEveUIController"),
        E<ShopModel>("商店", "ShopUIController"),
        E<AttrModel>("属性", "AttrUIController"),
        E<MoreModel>("更多", "SleepUIController"),
    }};
    return table;
}

std::string EventOpUIController::GetUIControllerByModel(std::string_view name) {
    // For example, a type name equal to ShopModel::kTypeName yields "ShopUIController".
    for (const Entry& e : Entries())
        if (e.model == name) return std::string(e.screen);
    return "";
}

BaseController* EventOpUIController::OpenCommandPanel(std::shared_ptr<CommandItemModel> record) {
    if (!record) return nullptr;
    const std::string screen = GetUIControllerByModel(record->TypeName());
    if (screen.empty()) {
        eng::Log::Info("no edit screen for " + std::string(record->TypeName()));
        return nullptr;
    }
    return PushScreen(screen, std::any(std::move(record)), &EventOpUIController::ResultCallback);
}

void EventOpUIController::ResultCallback(const std::any& data) {
    std::shared_ptr<CommandItemModel> rec = RecordOf(data);
    if (!rec) {
        eng::Log::Info("command edit: no result");
        return;
    }
    eng::Log::Info("command edit: " + std::string(rec->TypeName()));
    // Looked up, never made: a server made here would edit no list.
    CommandDataServer* server = DataManager::Inst().Find<CommandDataServer>();
    if (!server || !server->CommandList) {
        eng::Log::Error("command edit: no command list is being edited");
        return;
    }
    // Set before any branch below, so the clone handed to OperateItem already carries the cursor's
    // depth.
    rec->layer = server->GetLayer();
    if (auto* d = dynamic_cast<DecideModel*>(rec.get())) {
        server->OperateLogicItem(*d);
    } else if (auto* o = dynamic_cast<OptionModel*>(rec.get())) {
        // Only records that are neither DecideModel nor OptionModel reach OperateItem, which gets
        // a clone so the list does not share the edit screen's object. A result of -2 returns
        // early, which also skips the shop and move steps.
        server->OperateOptionItem(*o);
    } else if (server->OperateItem(CommandPtr(rec->Clone())) == -2) {
        eng::Log::Warning("command edit: the cursor takes no row here");
        return;
    }
    if (auto* s = dynamic_cast<ShopModel*>(rec.get())) server->OperateShopItem(s->stuffs);
    else if (auto* m = dynamic_cast<MoveModel*>(rec.get())) server->OperateMoveItem(m->moveList);
}

EventEditor::UI_CommandOptionPop* EventOpUIController::view() const {
    // The Pop kind wraps the panel: backdrop first, the panel second.
    ui::Component* w = mview.get();
    if (!w) return nullptr;
    if (auto* v = dynamic_cast<EventEditor::UI_CommandOptionPop*>(w)) return v;
    return dynamic_cast<EventEditor::UI_CommandOptionPop*>(w->GetChildAt(1));
}

void EventOpUIController::OnInit() {
    uiType = UIType::Pop;
    // An existing view is kept, so inits_ counts builds and not calls.
    if (!mview) {
        ++inits_;
        mview = EventEditor::UI_CommandOptionPop::CreateInstance();
    }
    BaseController::OnInit();
    EventEditor::UI_CommandOptionPop* v = view();
    if (!v) {
        eng::Log::Error("the command picker's panel cannot be built");
        return;
    }
    if (ui::List* l = v->m_btnlist) {
        // Assigned before SetNumItems, so the renderer is in place when the rows are filled.
        l->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        l->SetNumItems(kCount);
    }
    if (ui::Button* paste = v->m_pasteBtn) {
        // Cleared first, so running OnInit again on a kept view does not make one tap paste twice.
        paste->RemoveListeners(ui::Ev::Click);
        paste->AddListener(ui::Ev::Click, this, &EventOpUIController::ClickPaste);
    }
}

void EventOpUIController::RenderItem(int index, ui::Object* row) {
    auto* b = dynamic_cast<ui::Button*>(row);
    if (!b || index < 0 || index >= kCount) return;
    b->SetTitle(std::string(Entries()[static_cast<size_t>(index)].caption));
    // Set, not added: a recycled row keeps one handler, for its new index.
    eng::Handle<EventOpUIController> self(this);
    // The lambda holds a handle, not this, so a tap arriving after the picker is gone does
    // nothing.
    b->SetListener(ui::Ev::Click, [self, index](ui::EventContext&) {
        if (EventOpUIController* s = self.get()) s->ChooseCommand(index);
    });
}

void EventOpUIController::ChooseCommand(int index) {
    if (index < 0 || index >= kCount) return;
    const Entry& e = Entries()[static_cast<size_t>(index)];
    // Released, not parked: the host makes a new picker next time.
    UState::RemoveFromParent();
    // After the removal only the static table entry and a static callback are used, so nothing
    // here depends on the picker's own members.
    PushScreen(std::string(e.screen), std::any(e.make()), &EventOpUIController::ResultCallback);
}

void EventOpUIController::ClickPaste() {
    if (!SingleData::commandcopy || SingleData::commandcopy->empty()) {
        PopupManager::ShowMessage(kNothingToPaste);
        return;
    }
    // Stored before closing, so the result is in place when the picker is parked.
    data = std::string(kPaste);
    ClickFixBG();
}

void EventOpUIController::ClickFixBG() { RemoveFromParent(false); }
