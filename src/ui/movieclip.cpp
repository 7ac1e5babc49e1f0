/*
 * Steps through a list of sprites on a per-frame timer and draws the current one stretched to the
 * object's size. UpdateTimer keeps the timer in step with the clip's state, so it has to run after
 * a change to the frames, the playing flag or the stage. The timer calls Advance, which moves
 * frame_ on by the elapsed time.
 */
#include "ui/movieclip.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/stage.h"

namespace ui {

MovieClip::MovieClip() = default;

MovieClip::~MovieClip() {
    // Dispose resets ticking_, so this only acts for a clip destroyed without it, and only while
    // the stage still exists.
    if (ticking_ && Stage::Exists()) Timers::Get().Remove(KeyOf(this, "movieclip"));
}

void MovieClip::SetFrames(Frames frames) {
    frames_ = std::move(frames);
    frame_ = 0;
    elapsed_ = 0;
    UpdateTimer();
}

void MovieClip::SetPlaying(bool p) {
    playing_ = p;
    UpdateTimer();
}

void MovieClip::SetFrame(int f) {
    int n = frameCount();
    frame_ = n == 0 ? 0 : std::clamp(f, 0, n - 1);
    elapsed_ = 0;
}

// Time left over carries into the next call: with an interval of 0.1, a dt of 0.25 moves two
// frames and keeps about 0.05. At the end of a clip that does not loop the last frame stays and
// playing_ remains true.
void MovieClip::Advance(float dt) {
    int n = frameCount();
    if (!playing_ || n <= 1 || interval_ <= 0) return;
    elapsed_ += dt;
    while (elapsed_ >= interval_) {
        elapsed_ -= interval_;
        if (frame_ + 1 < n) {
            ++frame_;
        } else if (loop_) {
            frame_ = 0;
        } else {
            elapsed_ = 0;
            break;
        }
    }
}

void MovieClip::UpdateTimer() {
    bool want = playing_ && frameCount() > 1 && !disposed() && onStage();
    if (want == ticking_) return;
    ticking_ = want;
    ListenerKey key = KeyOf(this, "movieclip");
    if (!want) {
        Timers::Get().Remove(key);
        return;
    }
    // The callback holds a handle, not a raw pointer, so after the clip is gone it finds null and
    // removes its own timer.
    Handle<MovieClip> self(this);
    Timers::Get().FrameLoop([self, key] {
        if (MovieClip* m = self.get()) m->Advance(eng::Engine::Get().deltaTime());
        else Timers::Get().Remove(key);
    }, key);
}

void MovieClip::NotifyStage(bool added) {
    Object::NotifyStage(added);
    // UpdateTimer asks onStage(), not `added`, so the parent link must already be up to date here.
    UpdateTimer();
}

void MovieClip::Dispose() {
    if (disposed()) return;
    if (ticking_) {
        ticking_ = false;
        Timers::Get().Remove(KeyOf(this, "movieclip"));
    }
    Object::Dispose();
}

void MovieClip::Draw(const DrawState& s) {
    if (frames_.empty()) return;
    const auto& sp = frames_[std::clamp(frame_, 0, frameCount() - 1)];
    if (sp) s.batch->DrawSprite(*sp, s.m, 0, 0, width(), height(), tint_, s.alpha);
}

void MovieClip::SetupFromItem(const PackageItem& item, BuildContext&) {
    const nlohmann::json& j = item.def;
    Frames frames;
    if (auto f = j.find("frames"); f != j.end() && f->is_array() && item.owner)
        for (auto& n : *f)
            if (n.is_string()) frames.push_back(item.owner->GetSprite(n.get<std::string>()));
    if (auto i = j.find("interval"); i != j.end() && i->is_number()) interval_ = std::max(0.f, i->get<float>());
    if (auto l = j.find("loop"); l != j.end() && l->is_boolean()) loop_ = l->get<bool>();
    float w = item.width, h = item.height;
    // Without a full declared size the first frame gives it, which must happen before the frames
    // are moved away below.
    if ((w <= 0 || h <= 0) && !frames.empty() && frames[0]) {
        w = static_cast<float>(frames[0]->rect.w);
        h = static_cast<float>(frames[0]->rect.h);
    }
    SetSize(w, h);
    SetFrames(std::move(frames));
}

}  // namespace ui
