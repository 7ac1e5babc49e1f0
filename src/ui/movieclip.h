#pragma once
// A movie clip: a sequence of package sprites shown one after another, each
// for `interval` seconds, looping or stopping on the last frame. It plays
// while it is on stage (the loading placeholder of loaders is one).
#include <memory>
#include <vector>

#include "ui/object.h"
#include "ui/sprite.h"

namespace ui {

class MovieClip : public Object {
public:
    MovieClip();
    ~MovieClip() override;

    using Frames = std::vector<std::shared_ptr<const Sprite>>;
    const Frames& frames() const { return frames_; }
    // New frames start again at frame 0; empty frames show nothing.
    void SetFrames(Frames frames);
    void ClearFrames() { SetFrames({}); }
    int frameCount() const { return static_cast<int>(frames_.size()); }

    float interval() const { return interval_; }
    void SetInterval(float seconds) { interval_ = seconds; }
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }

    bool playing() const { return playing_; }
    void SetPlaying(bool p);
    int frame() const { return frame_; }
    void SetFrame(int f);

    bool HasColor() const override { return true; }
    eng::Color color() const override { return tint_; }
    void SetColor(eng::Color c) override { tint_ = c; }

    // Advances by dt seconds (the toolkit timer calls it every frame).
    void Advance(float dt);

    void Draw(const DrawState& s) override;
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void NotifyStage(bool added) override;
    void Dispose() override;

private:
    void UpdateTimer();
    Frames frames_;
    float interval_ = 0.1f;
    bool loop_ = true;
    bool playing_ = true;
    int frame_ = 0;
    float elapsed_ = 0;
    bool ticking_ = false;
    eng::Color tint_{1, 1, 1, 1};
};

}  // namespace ui
