#pragma once
// A stand-in for a screen another folder owns, registered under its name:
// it keeps the request it was opened with and hands back what the test
// gives it. Registering again under the same name replaces the stand-in.
#include <any>
#include <string>

#include "shell/ui/BaseController.h"
#include "ui/component.h"

namespace qtest {

class StandIn : public BaseController {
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

inline void RegisterStandIn(const std::string& name) {
    State1_0::StateType t;
    t.fullName = "standin::" + name;
    t.shortName = name;
    t.isState = true;
    t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<StandIn>(); };
    State1_0::UState::RegisterTypeInfo(t);
}

}  // namespace qtest
