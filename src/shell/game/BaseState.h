#pragma once
// General game components for scenes: a base that watches one global game
// state and calls one hook per state each frame, with a static message
// channel between such components, and the message record.
#include <any>
#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/node.h"

namespace TavrinCurrency {

enum class GameState { Ready = 0, Start = 1, Run = 2, Pause = 3, Stop = 4, Wait = 5 };

class MsgModel {
public:
    eng::Vec3 pos;
    std::string m_name;
    std::optional<std::string> m_type;
    std::any m_body;

    MsgModel() = default;
    explicit MsgModel(std::any body) : m_body(std::move(body)) {}
    explicit MsgModel(std::string name) : m_name(std::move(name)) {}
    explicit MsgModel(const char* name) : m_name(name) {}
    MsgModel(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}
    MsgModel(std::string name, std::any body, std::string type)
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

    const std::string& Name() const { return m_name; }
    const std::any& Body() const { return m_body; }
    void SetBody(std::any b) { m_body = std::move(b); }
    const std::optional<std::string>& Type() const { return m_type; }
    void SetType(std::string t) { m_type = std::move(t); }

    // "Notification Name: <name> Body: <body> Type： <type>", an absent body
    // or type written "null".
    std::string ToString() const;
    // The text of a body: strings, numbers and booleans as themselves.
    static std::string BodyText(const std::any& body);
};

class BaseState : public eng::Component {
public:
    GameState preState = GameState::Ready;
    static inline GameState gameState = GameState::Start;
    static inline bool HighState = false;

    // Hands the message to every subscribed component.
    static void SendMsg(const MsgModel& model);
    static size_t subscriberCount();

    virtual void ChangeState() {}
    virtual void WaitStopState() {}
    virtual void AllState() {}
    virtual void StartState() {}
    virtual void RunState() {}
    virtual void PauseState() {}
    virtual void StopState() {}
    virtual void ReadyState() {}
    virtual void MyEvent(const MsgModel& /*model*/) {}

protected:
    // Subscribes to the message channel on the first frame.
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace TavrinCurrency
