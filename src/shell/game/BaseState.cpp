/*
 * Drives components from one static game state and passes messages between them. Start puts a
 * component into a process-wide handle list, OnDestroy takes it out, and SendMsg calls MyEvent on
 * each live entry. Every Update compares the component's own preState with the shared gameState
 * and runs either ChangeState or the hook of the current state, then AllState. An engine reset
 * handler empties the list and restores the static values.
 */
#include "shell/game/BaseState.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/engine.h"

namespace TavrinCurrency {

namespace {
std::vector<eng::Handle<BaseState>>& Subscribers() {
    // Allocated once and never freed, so components destroyed late at exit can still reach the
    // list.
    static auto* s = new std::vector<eng::Handle<BaseState>>();
    return *s;
}
const bool g_resetRegistered = [] {
    eng::Engine::AddResetHandler([] {
        Subscribers().clear();
        BaseState::gameState = GameState::Start;
        BaseState::HighState = false;
    });
    return true;
}();
}  // namespace

std::string MsgModel::BodyText(const std::any& body) {
    // any_cast matches the exact stored type only, so an unsigned or a short reaches the last line
    // and yields its type name.
    if (!body.has_value()) return "null";
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "";
    if (auto* i = std::any_cast<int>(&body)) return std::to_string(*i);
    if (auto* l = std::any_cast<long long>(&body)) return std::to_string(*l);
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
    if (auto* f = std::any_cast<float>(&body)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return buf;
    }
    if (auto* d = std::any_cast<double>(&body)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", *d);
        return buf;
    }
    return body.type().name();
}

std::string MsgModel::ToString() const {
    return "Notification Name: " + m_name + " Body: " + BodyText(m_body) + " Type： " + (m_type ? *m_type : "null");
}

void BaseState::SendMsg(const MsgModel& model) {
    // A copy is walked because MyEvent may start or destroy components, and changing the list
    // would invalidate its iterators.
    auto snapshot = Subscribers();
    for (auto& h : snapshot)
        if (BaseState* s = h.get()) eng::SafeCall("game message", [&] { s->MyEvent(model); });
}

size_t BaseState::subscriberCount() {
    auto& list = Subscribers();
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](auto& h) { return static_cast<bool>(h); }));
}

void BaseState::Start() {
    auto& list = Subscribers();
    for (auto& h : list)
        if (h.key() == this) return;
    list.emplace_back(this);
}

void BaseState::OnDestroy() {
    auto& list = Subscribers();
    // Handles whose component is already gone are swept out along with this one.
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& h) { return h.key() == this || !h; }), list.end());
}

void BaseState::Update() {
    // A frame that sees a change runs ChangeState in place of the state's hook. With the defaults,
    // Ready against Start, the first update calls ChangeState and the second StartState.
    if (preState != gameState) {
        preState = gameState;
        ChangeState();
    } else {
        switch (gameState) {
            case GameState::Ready: ReadyState(); break;
            case GameState::Start: StartState(); break;
            case GameState::Run: RunState(); break;
            case GameState::Pause: PauseState(); break;
            case GameState::Stop: StopState(); break;
            case GameState::Wait: WaitStopState(); break;
        }
    }
    AllState();
}

}  // namespace TavrinCurrency
