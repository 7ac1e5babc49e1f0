/*
 * Runs a form that either creates a map or changes the name of an existing entry. OnInit takes the
 * entry and the mode from data, and Setup then wires the controls that mode needs. On confirm, a
 * rename puts the changed model into data and closes; creation gathers the fields, writes the map
 * file, adds the entry to the list and hands over to the editor. ratio, set when a parallax image
 * is chosen, ties width and height together while the chain button is selected.
 */
#include "map_editor/screens/MapCreateUIController.h"

#include <charconv>
#include <cmath>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "device/SelectFile.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_ChainButton.h"
#include "ui_bindings/editor/UI_CreatePanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

namespace {

// The whole text must be consumed: "12" gives 12, while "12a", " 12", an empty text and a number
// too large for int give nothing.
std::optional<int> WholeNumber(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Rounds to the nearest whole number: 19.6 becomes 20, where a bare cast would give 19.
int Whole(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void MapCreateUIController::OnInit() {
    uiType = UIType::Normal;
    // Data of another type, or none, yields null here and leaves the default model in create mode.
    if (const auto* info = std::any_cast<Info>(&data)) {
        model = info->model;
        modify = info->Modify;
    }
    if (!view) {
        view = EventEditor::UI_CreatePanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the map form's view cannot be built");
        return;
    }
    Setup();
}

void MapCreateUIController::Setup() {
    if (view->m_sceneName) view->m_sceneName->SetText(model.MapName);
    if (view->m_id) view->m_id->SetText("ID:" + std::to_string(model.MapID));
    if (view->m_createBtn) {
        view->m_createBtn->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "confirm"),
                                       [this](ui::EventContext&) { ClickComfirm(); });
    }
    // The controls that matter for a new map alone; a rename hides them as one group.
    ui::Object* sizeParts[] = {view->m_width,  view->m_heigh, view->m_bgName,   view->m_far, view->m_chain_btn,
                               view->m_n15,    view->m_n7,    view->m_n9,       view->m_n19};
    if (modify) {
        SetTitle("修改地图名称");
        for (ui::Object* o : sizeParts)
            if (o) o->SetVisible(false);
        if (view->m_createBtn) {
            view->m_createBtn->SetText("修改");
            // Up under the name, where the hidden rows began.
            view->m_createBtn->SetXY(view->m_createBtn->x(), kRenameButtonY);
        }
        // Ends here, so a rename gets no slider, tileset or image handlers; ClickComfirm likewise
        // returns before it reads those fields.
        return;
    }
    SetTitle("创建地图");
    if (view->m_createBtn) view->m_createBtn->SetText("创建");
    for (EventEditor::UI_SliderInput* s : {view->m_width, view->m_heigh}) {
        if (!s) continue;
        s->Init(static_cast<float>(Config::MapMinWidth), static_cast<float>(Config::MapMaxWidth), "#0");
    }
    if (view->m_width) view->m_width->ValueChange.Add(this, &MapCreateUIController::OnWidthChange);
    if (view->m_heigh) view->m_heigh->ValueChange.Add(this, &MapCreateUIController::OnHeightChange);
    if (EventEditor::UI_DropdownList* drop = view->m_bgName) {
        ComboFill fill = SingleData::InitTilesetDropBox();
        drop->SetItems(fill.texts);
        drop->SetValues(fill.values);
        // Selecting index 0 needs an entry, so an empty tileset list just clears the title.
        if (fill.values.empty()) drop->SetTitle("");
        else drop->SetSelectedIndex(0);
    }
    if (view->m_far) {
        view->m_far->SetText("");
        view->m_far->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "far"), [this](ui::EventContext&) { FarClick(); });
    }
    if (EventEditor::UI_ChainButton* chain = view->m_chain_btn) {
        chain->SetSelected(false);
        // Shown once an image gives the ratio to keep.
        chain->SetVisible(false);
        chain->AddListener(ui::Ev::Changed, ui::KeyOf(ui::Owner(this), "chain"), [this](ui::EventContext&) { OnChainChange(); });
    }
}

// Visibility counts as well as selection, because the button is hidden while no image gives a
// ratio. ratio > 0 also protects the division in OnWidthChange.
bool MapCreateUIController::chained() const {
    return view && view->m_chain_btn && view->m_chain_btn->visible() && view->m_chain_btn->selected() && ratio > 0;
}

void MapCreateUIController::OnWidthChange() {
    if (!chained() || !view->m_heigh || !view->m_width) return;
    // An 800 x 600 image has a ratio of about 1.33, so a width of 40 sets the height to 30.
    view->m_heigh->SetValue(view->m_width->value / ratio);
}

void MapCreateUIController::OnHeightChange() {
    if (!chained() || !view->m_heigh || !view->m_width) return;
    // The inverse of OnWidthChange: with that same image a height of 30 sets the width to 40.
    view->m_width->SetValue(view->m_heigh->value * ratio);
}

// Switching the chain on brings the sizes into proportion at once: the height stays and the width
// follows.
void MapCreateUIController::OnChainChange() {
    if (!chained() || !view->m_heigh || !view->m_width) return;
    view->m_width->SetValue(view->m_heigh->value * ratio);
}

void MapCreateUIController::FarClick() {
    if (!view || !view->m_far) return;
    SelectFile::Info info;
    info.rootpath = Config::ParallaxLibFolder();
    info.selectpath = view->m_far->text();
    // The answer is dropped when the form no longer exists by the time it comes.
    eng::Handle<MapCreateUIController> self(this);
    PushScreen(kImagePicker, info, [self](const std::any& result) {
        if (MapCreateUIController* s = self.get()) s->OnFarChosen(result);
    });
}

void MapCreateUIController::OnFarChosen(const std::any& result) {
    const std::string* name = std::any_cast<std::string>(&result);
    // A cancelled pick, an empty name or the name already shown changes neither the field nor the
    // ratio.
    if (!view || !view->m_far || !name || name->empty() || *name == view->m_far->text()) return;
    view->m_far->SetText(*name);
    std::shared_ptr<eng::Texture> tex = ImagePool::Inst().GetTexture(Config::ParallaxLibFolder() + *name);
    bool sized = tex && tex->width() > 0 && tex->height() > 0;
    // An image that cannot be loaded gives 0, which turns chained() off, and the button is hidden;
    // its name stays in the field all the same.
    ratio = sized ? static_cast<float>(tex->width()) / static_cast<float>(tex->height()) : 0.f;
    if (view->m_chain_btn) view->m_chain_btn->SetVisible(sized);
}

void MapCreateUIController::ClickComfirm() {
    if (!view) return;
    if (view->m_sceneName) model.MapName = view->m_sceneName->text();
    if (modify) {
        // The result travels in data, so it is set before the screen is removed.
        data = model;
        UState::RemoveFromParent();
        return;
    }
    MapInfoDataServer* maps = DataManager::Inst().Find<MapInfoDataServer>();
    if (!maps) return;
    // Without a tileset there is nothing to paint with: no map.
    std::optional<int> tileset = view->m_bgName ? WholeNumber(view->m_bgName->value()) : std::nullopt;
    if (!tileset) return;
    // A negative ID stands for no free map number, so no file name is made from it.
    if (model.MapID < 0) {
        PopupManager::ShowMessage("地图数量已达上限");
        return;
    }
    // The file name comes from the ID and not from the typed name, so two maps may share a title
    // without sharing a file.
    model.MapPath = MapListItemModel::FileNameFor(model.MapID);
    int width = view->m_width ? Whole(view->m_width->value) : Config::MapMinWidth;
    int height = view->m_heigh ? Whole(view->m_heigh->value) : Config::MapMinHeight;
    std::string far = view->m_far ? view->m_far->text() : std::string();
    MapInfoModel map(width, height, *tileset, model.MapID, far);
    // The file first: the list never names a map that was not written.
    if (!DataManager::SaveDataByVerel(Config::DataLibFolder() + model.MapPath, map)) {
        PopupManager::ShowMessage(kCreateFailed);
        return;
    }
    maps->AddItem(model);
    // A failed save of the list is reported, but the entry stays in memory and the editor still
    // opens, since the map file itself exists.
    if (!maps->SaveData()) PopupManager::ShowMessage("保存失败");
    // When the editor cannot take this form's place, the form just closes.
    if (!ReplaceScreen(kEditorScreen, model)) UState::RemoveFromParent();
}
