/*
 * Keeps a numbered set of image loaders on one host and moves them with tweens. Showing creates or
 * reuses the loader of a number, animating runs one tween from its present state to the target,
 * and hiding takes it off the host but keeps it for the next show. Each path that places, moves or
 * removes a picture first kills its running tween, since that would go on writing to the loader.
 * Clear is what disposes the loaders, and it also runs on a change of host and on destruction.
 */
#include "runtime/hud/PictureLayer.h"

#include <cmath>

#include "data/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"
#include "ui/component.h"
#include "ui/loader.h"

namespace {

// The start and end of one move, and its progress k from 0 to 1. One number drives position, scale
// and rotation together, so they begin and finish in step.
struct Motion {
    float x0, y0, sx0, sy0, r0;
    float x1, y1, sx1, sy1, r1;
    float k = 0;
};

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

}  // namespace

PictureLayer::PictureLayer() = default;

PictureLayer::~PictureLayer() { Clear(); }

void PictureLayer::SetHost(ui::Component* host) {
    // Setting the same host again must not lose its pictures; a real change clears them before the
    // new host is stored.
    if (host_.get() == host) return;
    Clear();
    host_ = host;
}

// Uses find because operator[] would add an empty entry for an unknown number. A hidden picture is
// still returned, so it can be animated while off the host.
PictureLayer::Entry* PictureLayer::Get(int id) {
    auto it = pictures_.find(id);
    if (it == pictures_.end() || !it->second.loader.get()) return nullptr;
    return &it->second;
}

ui::Loader* PictureLayer::Find(int id) const {
    auto it = pictures_.find(id);
    if (it == pictures_.end()) return nullptr;
    ui::Loader* l = it->second.loader.get();
    // Hiding leaves the loader alive but without a parent, so being the host's child is what tells
    // shown from hidden.
    return l && host_.get() && l->parent() == host_.get() ? l : nullptr;
}

bool PictureLayer::animating(int id) const {
    auto it = pictures_.find(id);
    // A finished tween stays in its entry, so having one is not enough and it is asked whether it
    // still plays.
    return it != pictures_.end() && it->second.tween && it->second.tween->playing();
}

void PictureLayer::ShowImage(int id, const std::shared_ptr<eng::Texture>& texture, float x, float y, float sx,
                             float sy, eng::Vec2 pivot, float rotation) {
    ui::Component* host = host_.get();
    if (!host) {
        eng::Log::Error("picture " + std::to_string(id) + ": no heads-up display to show it on");
        return;
    }
    Entry& e = pictures_[id];
    // A move still running would overwrite the new place and scale at its next step.
    if (e.tween) e.tween->Kill();
    e.tween.reset();
    ui::Loader* l = e.loader.get();
    if (!l) {
        l = ui::New<ui::Loader>();
        l->SetAutoSize(true);
        e.loader = l;
    }
    l->SetTexture(texture);
    l->SetPivot(pivot.x, pivot.y, true);
    // Scales come in percent: 150 is drawn at 1.5.
    l->SetScale(sx * 0.01f, sy * 0.01f);
    l->SetXY(x, y);
    l->SetRotation(rotation);
    // On top of everything the display holds, panes included; a re-show
    // brings it to the front.
    host->AddChild(l);
}

void PictureLayer::AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot,
                            float rotation) {
    Entry* e = Get(id);
    if (!e) return;
    ui::Loader* l = e->loader.get();
    // Stopped where it is: the new move starts from there.
    if (e->tween) e->tween->Kill();
    l->SetPivot(pivot.x, pivot.y, true);
    // The start values are read from the loader after the old tween is stopped and the new pivot
    // is set, so a move cut short continues from where it got to.
    auto m = std::make_shared<Motion>(Motion{l->x(), l->y(), l->scaleX(), l->scaleY(), l->rotation(), x, y,
                                             sx * 0.01f, sy * 0.01f, rotation});
    // Shares ownership of the Motion while pointing at nothing: life.get() is null although the
    // object is held. Do not test or dereference it; storing a new one drops this entry's hold on
    // the earlier Motion.
    e->life = std::shared_ptr<int>(m, nullptr);
    // The tween's setter holds a handle and checks it at each step, because the loader can be gone
    // before the tween ends.
    ui::Handle<ui::Loader> h(l);
    // The tween runs k to 1 and the setter derives the rest: from x 100 to 300, k = 0.25 puts the
    // picture at 150. A negative time counts as 0.
    e->tween = eng::Engine::Get().tweens().Float(
        std::weak_ptr<void>(m), [m] { return m->k; },
        [m, h](float k) {
            m->k = k;
            ui::Loader* t = h.get();
            if (!t) return;
            t->SetXY(Lerp(m->x0, m->x1, k), Lerp(m->y0, m->y1, k));
            t->SetScale(Lerp(m->sx0, m->sx1, k), Lerp(m->sy0, m->sy1, k));
            // The raw angle: 350 to 10 turns back through 180.
            t->SetRotation(Lerp(m->r0, m->r1, k));
        },
        1.f, std::max(0.f, seconds));
}

void PictureLayer::HideImage(int id) {
    Entry* e = Get(id);
    if (!e) return;
    if (e->tween) e->tween->Kill();
    e->tween.reset();
    // Removed but not disposed, so a later ShowImage of this number finds the loader and puts it
    // back.
    e->loader->RemoveFromParent();
}

void PictureLayer::Clear() {
    for (auto& [id, e] : pictures_) {
        if (e.tween) e.tween->Kill();
        // Disposed and not just removed, because hidden loaders have no parent that could do it
        // for them.
        if (ui::Loader* l = e.loader.get()) l->Dispose();
    }
    pictures_.clear();
}

std::shared_ptr<eng::Texture> PictureLayer::LoadPicture(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string folder = Config::PictureLibFolder();
    // One trailing slash is cut so that the folder and the name are joined with a single
    // separator.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    // SafeJoin gives nothing for a name that would lead out of the folder; that is logged and
    // becomes a null texture.
    auto full = eng::files::SafeJoin(folder, path);
    if (!full) {
        eng::Log::Error("picture refused, outside the picture folder: " + path);
        return nullptr;
    }
    auto tex = ImagePool::Inst().GetTexture(*full);
    if (!tex) eng::Log::Error("picture not found: " + *full);
    return tex;
}

void PictureLayer::ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pivot,
                             float rotation) {
    ShowImage(id, LoadPicture(path), x, y, sx, sy, pivot, rotation);
}
