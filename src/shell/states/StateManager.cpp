/*
 * Keeps two program-wide components: OstrelSingleton, found or created on the node "(singleton)",
 * and the StateManager, made by the first call of its Instance(). Both are cached in static
 * handles. Reset handlers registered during static initialisation clear the quit flag and the
 * manager's cache, so the next test case can create them again.
 */
#include "shell/states/StateManager.h"

namespace State1_0 {

bool OstrelSingleton::applicationQuit = false;
eng::Handle<OstrelSingleton> OstrelSingleton::_instance;
std::mutex OstrelSingleton::_lock;

eng::Handle<StateManager> StateManager::instance;
bool StateManager::instanceMade = false;

namespace {
// Tests reset the engine between cases; forget what the scene no longer has.
const bool g_resetRegistered = [] {
    eng::Engine::AddResetHandler([] {
        OstrelSingleton::applicationQuit = false;
    });
    return true;
}();
}  // namespace

OstrelSingleton* OstrelSingleton::Instance() {
    // OnDestroy sets this flag, so late callers get null instead of creating a new node during
    // shutdown.
    if (applicationQuit) {
        eng::Log::Info("The application is quit. ");
        return nullptr;
    }
    std::lock_guard lock(_lock);
    if (!_instance) {
        eng::Node* n = eng::Engine::Get().Find("(singleton)");
        if (!n) {
            n = eng::Node::Create("(singleton)");
            n->SetSurvivesSceneLoads(true);
            _instance = eng::Handle<OstrelSingleton>(n->AddComponent<OstrelSingleton>());
        } else {
            OstrelSingleton* c = n->GetComponent<OstrelSingleton>();
            // The node can exist without the component, so it is reused and only the component is
            // added.
            if (!c) c = n->AddComponent<OstrelSingleton>();
            _instance = eng::Handle<OstrelSingleton>(c);
        }
    }
    return _instance.get();
}

// True once more than about 33 ms have passed since the last Update.
bool OstrelSingleton::needDeffer() const { return eng::Time::realtimeSinceStartup() - lastUpdate > 1.0 / 30.0; }

void OstrelSingleton::Start() { lastUpdate = static_cast<float>(eng::Time::realtimeSinceStartup()); }
void OstrelSingleton::Update() { lastUpdate = static_cast<float>(eng::Time::realtimeSinceStartup()); }
void OstrelSingleton::OnDestroy() { applicationQuit = true; }

StateManager* StateManager::Instance() {
    // The flag decides, not the handle: a destroyed manager is not created again until
    // ResetForTests.
    if (!instanceMade) {
        StateManager* m = OstrelSingleton::GetSingleton<StateManager>("");
        // Stored only after the creation step has run inside AddComponent.
        instance = eng::Handle<StateManager>(m);
        instanceMade = true;
    }
    return instance.get();
}

void StateManager::CreationStep() {
    UStateNav::CreationStep();
    // The first manager still finds the handle empty here; a later one finds it set and destroys
    // its own node.
    if (instance) node()->Destroy();
    Init();
}

void StateManager::OnQuit() {
    if (node()) node()->Destroy();
}

namespace {
const bool g_managerReset = [] {
    eng::Engine::AddResetHandler([] { StateManager::ResetForTests(); });
    return true;
}();
}  // namespace

void StateManager::ResetForTests() {
    instance.reset();
    instanceMade = false;
}

}  // namespace State1_0
