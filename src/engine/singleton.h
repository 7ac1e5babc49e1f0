#pragma once
// Find-or-create of persistent singleton components: an existing T anywhere
// in the scene; else the active object of that name (T's short type name by
// default), created when missing, with a T added when it has none. The object
// survives scene loads.
#include <string>

#include "engine/engine.h"
#include "engine/typename.h"

namespace eng {

template <class T>
T* FindOrCreateSingleton(const std::string& name) {
    Engine& e = Engine::Get();
    T* found = e.FindComponent<T>();
    if (!found) {
        std::string n = name.empty() ? ShortTypeName<T>() : name;
        Node* node = e.Find(n);
        if (!node) {
            node = Node::Create(n);
            found = node->AddComponent<T>();
        } else {
            found = node->GetComponent<T>();
            if (!found) found = node->AddComponent<T>();
        }
    }
    if (found && found->node()) found->node()->SetSurvivesSceneLoads(true);
    return found;
}

}  // namespace eng
