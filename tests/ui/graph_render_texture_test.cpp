// The toolkit's graph showing a render texture that a camera redraws every frame.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/lines.h"
#include "engine/render_texture.h"
#include "ui_test.h"

namespace {

using uitest::UiTest;

class LiveRenderTexture : public UiTest {};

TEST_F(LiveRenderTexture, AChangeInTheWorldShowsInTheNextUiFrame) {
    auto rt = eng::RenderTexture::Create(64, 64);
    auto* cam = eng::Node::Create("stage camera")->AddComponent<eng::Camera>();
    cam->node()->position = {1000, 1000, 0};
    cam->orthographicSize = 32;
    cam->pixelsPerUnit = 1;
    cam->targetTexture = rt;
    cam->backgroundColor = {0, 0, 1, 1};
    eng::Node* ln = eng::Node::Create("bar");
    ln->position = {1000, 1000, 0};
    auto* bar = ln->AddComponent<eng::LineRenderer>();
    bar->AddFilledRect({-32, -32, 16, 64}, {1, 0, 0, 1});  // the left quarter of the view

    auto* g = Box(root(), 100, 200, 128, 128, "preview");
    g->SetRenderTexture(rt);
    Step(1);
    eng::Image f = Frame();
    EXPECT_TRUE(uitest::Near(f.GetPixel(100 + 10, 200 + 64), 255, 0, 0)) << "left quarter, scaled twice";
    EXPECT_TRUE(uitest::Near(f.GetPixel(100 + 100, 200 + 64), 0, 0, 255));
    EXPECT_TRUE(uitest::Near(f.GetPixel(50, 264), 0, 0, 0)) << "nothing outside the graph";

    // The world changes: the very next frame shows it.
    ln->position.x = 1000 + 32;  // the bar moves to the middle
    cam->backgroundColor = {0, 1, 0, 1};
    Step(1);
    f = Frame();
    EXPECT_TRUE(uitest::Near(f.GetPixel(100 + 10, 200 + 64), 0, 255, 0));
    EXPECT_TRUE(uitest::Near(f.GetPixel(100 + 64 + 10, 200 + 64), 255, 0, 0));

    // Released: the graph shows nothing rather than stale content.
    rt->Release();
    Step(1);
    EXPECT_TRUE(uitest::Near(Frame().GetPixel(100 + 10, 200 + 64), 0, 0, 0));
}

}  // namespace
