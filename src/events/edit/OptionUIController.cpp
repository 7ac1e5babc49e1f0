/*
 * Edits the texts of a choice command in a fixed set of rows. OnInit takes the model and sets the
 * row renderer, and OnEnter then draws the rows from the model. Typed text stays in the row
 * widgets until ClickComfirm reads it back through rowText and lets Collect build the stored list.
 */
#include "events/edit/OptionUIController.h"

#include "events/edit/EditRecord.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_OptionItem.h"
#include "ui_bindings/editor/UI_OptionPanel.h"

// A filled row keeps its index in the result, because the gap before it is padded first. Rows "",
// "A", "", "B", "", "" give "...", "A", "...", "B". Entries past kRows are ignored.
std::vector<std::string> OptionUIController::Collect(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kRows); ++i) {
        if (rows[i].empty()) continue;
        while (out.size() < i) out.emplace_back(kFiller);
        out.push_back(rows[i]);
    }
    return out;
}

EventEditor::UI_OptionPanel* OptionUIController::view() const {
    return dynamic_cast<EventEditor::UI_OptionPanel*>(mview.get());
}

void OptionUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_OptionPanel::CreateInstance();
    BaseController::OnInit();
    model = EditRecord::Take<OptionModel>(data);
    if (!model) model = std::make_shared<OptionModel>();
    SetTitle(kTitle);
    if (EventEditor::UI_OptionPanel* v = view()) {
        if (v->m_n14) v->m_n14->SetText(kHelp);
        if (v->m_optionList) v->m_optionList->itemRenderer = [this](int i, ui::Object* row) { ItemRenderer(i, row); };
    }
}

void OptionUIController::OnEnter() {
    BaseController::OnEnter();
    EventEditor::UI_OptionPanel* v = view();
    if (v && v->m_optionList) v->m_optionList->SetNumItems(kRows);
}

void OptionUIController::ItemRenderer(int index, ui::Object* row) {
    auto* r = dynamic_cast<EventEditor::UI_OptionItem*>(row);
    if (!r) return;
    if (r->m_title) r->m_title->SetText(kRowTitle + std::to_string(index));
    // The stored list may be shorter than the row count; rows past its end get a title only.
    if (r->m_content && model && index < static_cast<int>(model->optionlist.size()))
        r->m_content->SetText(model->optionlist[static_cast<size_t>(index)]);
}

std::string OptionUIController::rowText(int i) const {
    EventEditor::UI_OptionPanel* v = view();
    if (!v || !v->m_optionList) return "";
    auto* r = dynamic_cast<EventEditor::UI_OptionItem*>(v->m_optionList->GetRowAt(i));
    return r && r->m_content ? r->m_content->text() : std::string();
}

void OptionUIController::ClickComfirm() {
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(rowText(i));
    std::vector<std::string> list = Collect(rows);
    // With no text at all, neither the model nor data is changed, but the screen still closes.
    if (!list.empty() && model) {
        model->optionlist = std::move(list);
        data = EditRecord::Answer(model);
    }
    RemoveFromParent();
}
