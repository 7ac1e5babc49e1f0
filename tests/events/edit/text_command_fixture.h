#pragma once
// The text, choice, audio, system and more-command screens under test: the
// event editors' project fixture, a screen pushed with a record the way the
// picker and the list's "编辑" push it, its answers kept, and stand-ins for
// the screens it opens by name (the name list, the audio picker) that
// answer what a test tells them.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "events/edit/EditRecord.h"
#include "events/screens/fixture.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"
#include "shell/ui/BaseController.h"
#include "support/input_helpers.h"
#include "support/pixel_probes.h"
#include "ui/ui.h"

namespace edittest {

using qtest::Inked;
using qtest::Near;
using qtest::Rgb;
using qtest::kBar, qtest::kPage, qtest::kWhite, qtest::kOrange, qtest::kPressed, qtest::kGreen, qtest::kBorder;

// A screen opened by name: it keeps its request and answers on demand.
class NamedStandIn : public BaseController {
public:
    std::any request;
    void OnInit() override {
        request = data;
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        mview = v;
        BaseController::OnInit();
    }
    void Give(std::any result) {
        data = std::move(result);
        ClickComfirm();
    }
};

// Registered under the same full name as the event editor tests' stand-ins,
// so whichever test registers last is the one found by the short name.
inline void RegisterStandIn(const std::string& name) {
    State1_0::StateType t;
    t.fullName = "standin::" + name;
    t.shortName = name;
    t.isState = true;
    t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<NamedStandIn>(); };
    State1_0::UState::RegisterTypeInfo(t);
}

// The newest stand-in: the top screen or a child of it.
inline NamedStandIn* OpenStandIn() {
    State1_0::UState* cur = State1_0::StateManager::Instance()->CurState();
    if (auto* s = dynamic_cast<NamedStandIn*>(cur)) return s;
    if (!cur) return nullptr;
    std::vector<State1_0::UState*> kids = cur->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* s = dynamic_cast<NamedStandIn*>(*it)) return s;
    return nullptr;
}

template <class M>
std::shared_ptr<M> Copy(const M& m) {
    return std::shared_ptr<M>(static_cast<M*>(m.Clone().release()));
}

class EditScreenTest : public evtest::EventScreenTest {
public:
    // Pushes screen S with a copy of the record, as the list's "编辑" does.
    template <class S, class M>
    S* Open(const M& record) {
        return OpenWith<S>(EditRecord::Answer(Copy(record)));
    }
    template <class S>
    S* OpenWith(std::any payload) {
        auto* s = BaseController::CreateK<S>(std::move(payload), [this](const std::any& r) { answers.push_back(r); });
        screen = eng::Handle<BaseController>(s);
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }
    bool Open() const { return static_cast<bool>(screen); }

    // The records answered so far (empty answers are skipped).
    template <class M>
    std::vector<M> Answered() const {
        std::vector<M> out;
        for (const std::any& r : answers)
            if (auto rec = EditRecord::Take<M>(r)) out.push_back(*rec);
        return out;
    }
    // The one record answered, or a failure.
    template <class M>
    M Only() const {
        auto all = Answered<M>();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? M{} : all.front();
    }
    // Confirms through the top bar's complete button and lets the stack run.
    void Confirm(BaseController* s) {
        auto* top = s->mview->GetChild<ui::Component>("top");
        ASSERT_NE(top, nullptr);
        auto* done = top->GetChild<ui::Button>("com_btn");
        ASSERT_NE(done, nullptr);
        done->FireClick(false);
        Step(8);
    }
    // A tap on the middle of an object, as a finger makes it.
    void TapOn(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        qtest::Tap(o->LocalToGlobal({o->width() / 2, o->height() / 2}));
        Step(2);
    }
    void Back(BaseController* s) {
        s->OnBack();
        Step(8);
    }

    std::vector<std::any> answers;
    eng::Handle<BaseController> screen;
};

}  // namespace edittest
