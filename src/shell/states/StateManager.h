#pragma once
// The one navigator of the program, and the find-or-create lookups of
// persistent singleton components.
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"
#include "engine/time.h"
#include "shell/states/UState.h"

namespace State1_0 {

class OstrelSingleton;

template <class T>
T* FindOrCreateSingleton(const std::string& name) {
    return eng::FindOrCreateSingleton<T>(name);
}

class OstrelSingleton : public eng::Component {
public:
    template <class T>
    static T* GetSingleton(const std::string& name) {
        return FindOrCreateSingleton<T>(name);
    }
    static OstrelSingleton* Instance();
    template <class T>
    static T* addSingleton() {
        OstrelSingleton* inst = Instance();
        if (!inst) return nullptr;
        if (T* t = inst->node()->GetComponent<T>()) return t;
        return inst->node()->AddComponent<T>();
    }
    bool needDeffer() const;
    float lastUpdate = 0;
    static bool applicationQuit;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static eng::Handle<OstrelSingleton> _instance;
    static std::mutex _lock;
};

class StateManager : public UStateNav {
public:
    static StateManager* Instance();
    // Forgets the reference when the engine is reset between tests.
    static void ResetForTests();

    struct SaveUStateItem {
        std::string ustatename;
        std::string datetype;
        std::string data;
        SaveUStateItem(std::string n, std::string t, std::string d)
            : ustatename(std::move(n)), datetype(std::move(t)), data(std::move(d)) {}
    };

protected:
    void CreationStep() override;
    void OnQuit() override;

private:
    static eng::Handle<StateManager> instance;
    static bool instanceMade;
};

}  // namespace State1_0

// The same lookup, for the device bridges and other services.
class Utility {
public:
    template <class T>
    static T* GetSingleton(const std::string& name) {
        return State1_0::FindOrCreateSingleton<T>(name);
    }
    // The package-name field's checks. True when every character, lower-cased,
    // is an ASCII digit, an ASCII letter or "." (also for "").
    static bool isLegalNumber(const std::string& str);
    // True when the first character is an ASCII digit; false for "".
    static bool firstIsNumber(const std::string& str);
};
