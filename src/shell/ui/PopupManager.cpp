/*
 * Shows toasts and floating texts on the popup layer and moves them with timers and tweens. A
 * toast is made by the ShowPop factory, listed in popupList, and sent away by DestroyDialog when
 * its time is up or a newer overlay message arrives; a message without overlay pushes the earlier
 * ones up instead. Timers and tweens hold handles and check them before use, since a toast may be
 * gone when they fire. Floating texts are not listed, so new messages leave them alone.
 */
#include "shell/ui/PopupManager.h"

#include <any>

#include "engine/log.h"
#include "engine/singleton.h"
#include "shell/ui/UIRoot.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui/timers.h"
#include "ui/tweens.h"

eng::Handle<PopupManager> PopupManager::inst;

PopupManager* PopupManager::Inst() {
    if (!inst) inst = eng::Handle<PopupManager>(eng::FindOrCreateSingleton<PopupManager>("UIManager"));
    return inst.get();
}

void PopupManager::Awake() {
    // An instance that is already recorded stays, so a second component does not take over.
    if (!inst) inst = eng::Handle<PopupManager>(this);
}

void PopupManager::OnDestroy() {
    // The timers of shown toasts hold handles, so nothing else needs to go.
    popupList.clear();
}

void PopupManager::ShowMessage(const std::string& str, bool overlay) {
    if (PopupManager* m = Inst()) m->PopupMessage(str, overlay);
}

void PopupManager::SetCompoment(Factory factory) {
    if (PopupManager* m = Inst()) m->SetShowToast(std::move(factory));
}

void PopupManager::BouMessage(const std::string& str, eng::Vec3 pos, bool down) {
    if (PopupManager* m = Inst()) m->BounceMessage(str, pos, down);
}

bool PopupManager::Leaving(ui::Object* toast) {
    const bool* flag = std::any_cast<bool>(&toast->data());
    return flag && *flag;
}

void PopupManager::PopupMessage(const std::string& content, bool overlay) {
    // Newest first: drop the disposed ones, send the others away or up.
    for (size_t i = popupList.size(); i-- > 0;) {
        ui::Object* t = popupList[i].get();
        if (!t || !t->data().has_value()) {
            // Walking down from the end keeps the indices still to be visited valid after the
            // erase.
            popupList.erase(popupList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (overlay) DestroyDialog(t);
        else UpDialog(t);
    }
    if (!ShowPop) {
        eng::Log::Error("没有设置弹窗显示");
        return;
    }
    ui::Object* toast = nullptr;
    ui::Guard("toast factory", [&] { toast = ShowPop(content); });
    if (!toast) {
        eng::Log::Error("设置弹窗显示错误");
        return;
    }
    ui::Root* root = ui::Root::Get();
    toast->SetPivot(0.5f, 0.2f, true);
    // The slot must hold a value from the start: an empty one counts as disposed, and
    // DestroyDialog would ignore the toast.
    toast->SetData(false);
    toast->SetTouchable(false);
    Framework2017::UIRoot::Instance()->PopupRoot()->AddChild(toast);
    toast->SetXY(root->width() * 0.5f, root->height() * kStartLine);
    ui::Handle<ui::Object> h(toast);
    eng::Handle<PopupManager> self(this);
    ui::Timers::Get().CallLater(kShowSeconds, [h, self] {
        if (PopupManager* m = self.get())
            if (ui::Object* t = h.get()) m->DestroyDialog(t);
    });
    popupList.push_back(h);
}

void PopupManager::DestroyDialog(ui::Object* toast) {
    // A toast can be sent away twice, by a newer message and then by its timer; the Leaving test
    // stops the second call from starting more tweens.
    if (!toast || toast->disposed() || !toast->data().has_value() || Leaving(toast)) return;
    toast->SetData(true);
    // With a root 1280 high, a toast at the start line is at 1036.8 and this line at 921.6, so the
    // rise takes 115.2 / 200 = 0.576 seconds. A toast pushed up earlier has less way to go.
    float line = ui::Root::Get()->height() * kEndLine;
    // A toast already at or above the line gets no time: the tween library
    // completes such a tween on the next frame.
    float d = (toast->y() - line) / kRiseSpeed;
    ui::Handle<ui::Object> h(toast);
    auto& tw = ui::TweenManager::Get();
    tw.ToY(toast, line, d)->SetEase(ui::Ease::Linear).OnComplete([h] {
        if (ui::Object* t = h.get()) {
            t->SetData(std::any());
            t->Dispose();
        }
    });
    // The fade lasts as long as the rise, whose completion does the disposal.
    tw.ToAlpha(toast, 0, d)->SetEase(ui::Ease::Linear);
}

void PopupManager::UpDialog(ui::Object* toast) {
    if (toast && !toast->disposed()) toast->SetY(toast->y() - toast->height() - kGap);
}

ui::Object* PopupManager::BounceMessage(const std::string& content, eng::Vec3 pos, bool down) {
    auto* text = ui::New<ui::TextField>();
    text->SetAutoSize(ui::AutoSize::Both);
    text->SetSingleLine(true);
    ui::TextFormat f = text->format();
    f.bold = true;
    f.size = 25;
    f.color = down ? eng::Color{1, 0, 0, 1} : eng::Color{0, 1, 0, 1};
    text->SetFormat(f);
    text->SetText(content);
    text->SetPivot(0.5f, 0, true);
    text->SetTouchable(false);
    Framework2017::UIRoot::Instance()->PopupRoot()->AddChild(text);
    auto& tw = ui::TweenManager::Get();
    // A text going down starts 50 above pos and bounces onto it; the other starts at pos and rises
    // 50.
    if (down) {
        text->SetXY(pos.x, pos.y - 50);
        tw.ToY(text, pos.y, 0.5f)->SetEase(ui::Ease::BounceOut);
    } else {
        text->SetXY(pos.x, pos.y);
        tw.ToY(text, pos.y - 50, 0.5f)->SetEase(ui::Ease::Linear);
    }
    ui::Handle<ui::Object> h(text);
    // The delay equals the length of the move, so the text fades once it has stopped and is
    // disposed after about one second.
    tw.ToAlpha(text, 0, 0.5f)->SetDelay(0.5f).OnComplete([h] {
        if (ui::Object* t = h.get()) t->Dispose();
    });
    return text;
}
