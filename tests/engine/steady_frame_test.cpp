// A frame in which nothing changes allocates nothing in the engine: the
// snapshots of hooks and components and the input queue keep their storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/node.h"
#include "support/harness.h"

namespace {
std::atomic<long long> g_news{0};
}  // namespace

// Counts every allocation of this test program (the rest of its tests are
// the engine's, which do not mind). Every plain form is replaced, so that
// what one allocates another frees.
namespace {
void* Counted(std::size_t n) noexcept {
    g_news.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace
void* operator new(std::size_t n) {
    if (void* p = Counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Counter : eng::Component {
    int updates = 0, lates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

class SteadyFrameTest : public qtest::EngineTest {};

TEST_F(SteadyFrameTest, AFrameWithHooksComponentsCamerasCoverTestAndInputAllocatesNothing) {
    UseHeadless(64, 64);
    eng::Engine& e = eng::Engine::Get();
    int calls = 0;
    for (eng::Phase p : {eng::Phase::Input, eng::Phase::UiDispatch, eng::Phase::Late, eng::Phase::Draw})
        e.AddHook(p, [&calls] { ++calls; });
    // A cover test, asked before every frame is cleared.
    int coverAsks = 0;
    e.SetCoverTest([&coverAsks](int, int, int, int) { return ++coverAsks < 0; });
    // Two cameras, so that the draw sorts them every frame.
    eng::Node::Create("front")->AddComponent<eng::Camera>()->depth = 1;
    eng::Node::Create("back")->AddComponent<eng::Camera>()->depth = 0;
    Counter* a = eng::Node::Create("a")->AddComponent<Counter>();
    eng::Node::Create("b")->AddComponent<Counter>();
    // A key pressed and released once; the frames after it must not allocate.
    e.input().QueueKey(42, true);
    e.input().QueueKey(42, false);
    Step(5);

    const long long before = g_news.load();
    Step(50);
    EXPECT_EQ(g_news.load() - before, 0);
    EXPECT_EQ(calls, 4 * 55);
    EXPECT_EQ(a->updates, 55);
    EXPECT_EQ(a->lates, 55);
    EXPECT_GE(coverAsks, 55);
}

// A hook that steps the engine from inside a frame walks its own snapshot;
// the outer walk goes on with the hooks it had.
TEST_F(SteadyFrameTest, AHookSteppingTheEngineKeepsTheOuterWalkWhole) {
    eng::Engine& e = eng::Engine::Get();
    int outer = 0, inner = 0;
    bool nested = false;
    e.AddHook(eng::Phase::Late, [&] {
        ++outer;
        if (!nested) {
            nested = true;
            e.Step(1.f / 32.f);
            nested = false;
        }
    });
    e.AddHook(eng::Phase::Late, [&] { ++inner; }, 1);
    e.Step(1.f / 32.f);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
}

}  // namespace
