#pragma once
// A transition of a component: named keyframed tracks on named children.
// The design (tracks, auto-play, repeat, delay) is kept here as read from the
// package; playing the tracks is the animation layer's work.
#include <string>

#include <nlohmann/json.hpp>

namespace ui {

class Component;

class Transition {
public:
    Transition(Component* owner, std::string name, nlohmann::json design)
        : owner_(owner), name_(std::move(name)), design_(std::move(design)) {}
    virtual ~Transition() = default;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }
    // {"name", "autoPlay", "autoPlayTimes", "autoPlayDelay", "items": [...]}
    const nlohmann::json& design() const { return design_; }
    bool autoPlay() const { return design_.value("autoPlay", false); }

private:
    Component* owner_;
    std::string name_;
    nlohmann::json design_;
};

}  // namespace ui
