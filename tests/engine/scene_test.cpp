/*
 * Checks the life of nodes and components and the order in which the engine calls their hooks.
 * Probe components write a tagged line for every hook they receive, and Trace passes it through a
 * global pointer to the vector owned by the running fixture. A typical test builds nodes, clears
 * the lines left by creation, steps some frames and compares the whole list, so an extra, missing
 * or misplaced call fails it. Engine hooks, delta time and the log switch are checked at the end
 * without probes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/harness.h"

namespace {

// Set only while a SceneTest runs; at other times it is null and Trace drops its line.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Records its hooks under a tag, so that one trace can show how the calls of several components
// interleave.
class Probe : public eng::Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    bool awakeInsideAdd = false;
    int destroyCount = 0;

protected:
    void Awake() override { Trace(tag_ + ".awake"); }
    void Start() override { Trace(tag_ + ".start"); }
    void Update() override { Trace(tag_ + ".update"); }
    void LateUpdate() override { Trace(tag_ + ".late"); }
    void OnDestroy() override {
        ++destroyCount;
        Trace(tag_ + ".destroy");
    }

private:
    std::string tag_;
};

class SceneTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // The base tears down first, while the pointer still leads to a live vector, so a hook
        // called meanwhile can record. The pointer must be cleared before the fixture and its
        // vector go.
        EngineTest::TearDown();
        g_trace = nullptr;
    }
    std::vector<std::string> trace;
};

TEST_F(SceneTest, CreationHookRunsInsideAddComponent) {
    eng::Node* n = eng::Node::Create("a");
    n->AddComponent<Probe>("p");
    ASSERT_EQ(trace, (std::vector<std::string>{"p.awake"}));
}

TEST_F(SceneTest, FirstFrameBeforePerFrameAndLateAfter) {
    eng::Node::Create("a")->AddComponent<Probe>("a");
    eng::Node::Create("b")->AddComponent<Probe>("b");
    // Drops the two awake lines, which were written during AddComponent.
    trace.clear();
    Step(2);
    // Each phase runs over all components before the next begins: both starts, both updates, both
    // lates. The second frame has no starts.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late",
                                               "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(SceneTest, DestroyedNodeHandlesEmptyAtOnceAndHooksRunOnce) {
    eng::Node* parent = eng::Node::Create("parent");
    eng::Node* child = eng::Node::Create("child");
    child->SetParent(parent);
    auto* pc = parent->AddComponent<Probe>("parent");
    auto* cc = child->AddComponent<Probe>("child");
    eng::Handle<eng::Node> hp(parent), hc(child);
    eng::Handle<Probe> hpc(pc), hcc(cc);
    trace.clear();

    // The handles are checked before any Step, so destruction must empty them at once, for the
    // child and both components as well as for the parent.
    parent->Destroy();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hpc);
    EXPECT_FALSE(hcc);
    // Parent's hooks first, then the subtree.
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.destroy", "child.destroy"}));
    parent->Destroy();  // a second destroy is harmless
    EXPECT_EQ(trace.size(), 2u);
    // Dead components get no more frame hooks.
    Step(1);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(eng::Engine::Get().Find("parent"), nullptr);
}

TEST_F(SceneTest, FindByNameSkipsInactiveButChildLookupDoesNot) {
    eng::Node* root = eng::Node::Create("root");
    eng::Node* hidden = eng::Node::Create("target");
    hidden->SetParent(root);
    // Only the root is switched off; the target is hidden through its ancestor, its own setting
    // untouched.
    root->SetActive(false);
    EXPECT_EQ(eng::Engine::Get().Find("target"), nullptr);
    EXPECT_EQ(root->FindChild("target"), hidden);
    root->SetActive(true);
    EXPECT_EQ(eng::Engine::Get().Find("target"), hidden);
    EXPECT_TRUE(hidden->activeInHierarchy());
}

TEST_F(SceneTest, ReparentUnderInactiveNodeDeactivatesSubtree) {
    eng::Node* park = eng::Node::Create("park");
    park->SetActive(false);
    eng::Node* n = eng::Node::Create("n");
    auto* p = n->AddComponent<Probe>("n");
    n->SetParent(park);
    EXPECT_FALSE(n->activeInHierarchy());
    EXPECT_FALSE(p->IsActiveAndEnabled());
    trace.clear();
    // Start has not run yet, and an inactive parent holds it back with the other frame hooks. It
    // comes in the first frame after the node leaves the parked one.
    Step(1);
    EXPECT_TRUE(trace.empty());
    n->SetParent(nullptr);
    Step(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"n.start", "n.update", "n.late"}));
}

TEST_F(SceneTest, ClearSceneKeepsSurvivors) {
    eng::Node* keep = eng::Node::Create("keep");
    keep->SetSurvivesSceneLoads();
    eng::Node* drop = eng::Node::Create("drop");
    eng::Handle<eng::Node> hk(keep), hd(drop);
    eng::Engine::Get().ClearScene();
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hd);
}

TEST_F(SceneTest, FindComponentAndDestroyComponent) {
    eng::Node* n = eng::Node::Create("n");
    auto* p = n->AddComponent<Probe>("p");
    EXPECT_EQ(eng::Engine::Get().FindComponent<Probe>(), p);
    eng::Handle<Probe> h(p);
    eng::Node::DestroyComponent(p);
    EXPECT_FALSE(h);
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(eng::Engine::Get().FindComponent<Probe>(), nullptr);
    // Runs one frame with the component gone, to show that the engine no longer trips over it.
    Step(1);
}

class Thrower : public eng::Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(SceneTest, ExceptionInHookIsLoggedAndFrameGoesOn) {
    eng::LogCapture cap;
    // Added before the probe, so the exception comes while the probe's update is still to run in
    // the same phase.
    eng::Node::Create("t")->AddComponent<Thrower>();
    eng::Node::Create("p")->AddComponent<Probe>("p");
    trace.clear();
    Step(1);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_EQ(trace, (std::vector<std::string>{"p.start", "p.update", "p.late"}));
}

TEST_F(SceneTest, HooksRunInPhaseOrderAndMayRemoveThemselves) {
    auto& e = eng::Engine::Get();
    std::vector<std::string> order;
    // The hooks are added in a different order from the one they must run in, so order of
    // registration alone cannot pass the test.
    e.AddHook(eng::Phase::Late, [&] { order.push_back("late"); });
    e.AddHook(eng::Phase::ScreenStack, [&] { order.push_back("stack"); });
    // Declared before the hook is added because the lambda captures it by reference, and AddHook
    // returns the id only afterwards. The hook removes itself in frame one, so "timers" is missing
    // from the second.
    eng::HookId self = 0;
    self = e.AddHook(eng::Phase::UiTimers, [&] {
        order.push_back("timers");
        e.RemoveHook(self);
    });
    e.AddHook(eng::Phase::UiDispatch, [&] { order.push_back("dispatch"); });
    Step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"dispatch", "stack", "timers", "late", "dispatch", "stack", "late"}));
}

TEST_F(SceneTest, DeltaIsClampedAndTimeAdvances) {
    // Five seconds are cut to the maximum and a negative delta to zero, yet both count as frames.
    Step(1, 5.f);
    EXPECT_FLOAT_EQ(eng::Engine::Get().deltaTime(), eng::Engine::kMaxDelta);
    Step(1, -1.f);
    EXPECT_FLOAT_EQ(eng::Engine::Get().deltaTime(), 0.f);
    EXPECT_EQ(eng::Engine::Get().frameCount(), 2);
}

TEST(Log, SwitchedOffRecordsNothing) {
    eng::LogCapture cap;
    eng::Log::SetEnabled(false);
    eng::Log::Info("hidden");
    eng::Log::Error("hidden too");
    // The switch is static, so leaving it off would silence the warning below and the tests that
    // run later in this process.
    eng::Log::SetEnabled(true);
    EXPECT_TRUE(cap.Lines().empty());
    eng::Log::Warning("shown");
    EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"shown"}));
}

}  // namespace
