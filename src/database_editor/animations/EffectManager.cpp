/*
 * Builds a small scene around `CameraOffset` and films it into a texture. `model` is the master
 * copy: an edit changes an entry there, then ShowFrame hands the record to both players again and
 * sets their frames. The edited frame and the selection are plain indices, checked against `model`
 * before an entry is touched. Playing hides the editing aids, and PlayEnd brings them back,
 * whether the animation finished or was cut short.
 */
#include "database_editor/animations/EffectManager.h"

#include "data/config.h"
#include "world/sprites/SpriteExtend.h"

namespace {

eng::Node* MakeNode(const char* name) {
    eng::Node* n = eng::Node::Create(name);
    n->position = EffectManager::CameraOffset;
    return n;
}

}  // namespace

EffectManager::EffectManager() {
    rt_ = eng::RenderTexture::Create(kWidth, kHeight);
    eng::Node* tar = MakeNode("tar");
    auto* tr = tar->AddComponent<eng::SpriteRenderer>();
    tr->sortingOrder = -1;
    target_ = eng::Handle<eng::SpriteRenderer>(tr);

    eng::Node* eff = MakeNode("eff");
    auto* d = eff->AddComponent<AnimationCtrl>();
    d->spritecolor = kDummyColor;
    dummyani_ = eng::Handle<AnimationCtrl>(d);
    // Starts hidden to agree with `dummy_` being false; ShowDummy switches both.
    eff->SetActive(false);

    eng::Node* ctr = MakeNode("effectctr");
    auto* o = ctr->AddComponent<ShowBoxCollider>();
    outline_ = eng::Handle<ShowBoxCollider>(o);
    o->Show(false);
    MakePlayer(ctr);

    // The stage's camera: 6 units of height over the picture's 750 pixels.
    eng::Node* cam = eng::Node::Create("effectcamera");
    cam->position = CameraOffset;
    auto* c = cam->AddComponent<eng::Camera>();
    c->orthographicSize = kOrthoSize;
    // 750 pixels over 6 units gives 125 pixels per unit, so the 720-pixel width shows 5.76 units.
    c->pixelsPerUnit = static_cast<float>(kHeight) / (2 * kOrthoSize);
    c->targetTexture = rt_;
    // The stage's ground is the editor's dark bar colour, on which the
    // light effect sheets stand out.
    c->backgroundColor = kStageGround;
    c->depth = -10;
    camera_ = eng::Handle<eng::Camera>(c);
    c->SetEnabled(false);
}

EffectManager::~EffectManager() {
    // The listener captures this object, so it is taken off before the player's node goes. The
    // outline sits on that same node and needs no entry in the list below.
    if (AnimationCtrl* e = effectani_.get()) e->RemoveFinishListener(this);
    for (eng::Component* c : {static_cast<eng::Component*>(effectani_.get()), static_cast<eng::Component*>(dummyani_.get()),
                              static_cast<eng::Component*>(target_.get()), static_cast<eng::Component*>(camera_.get())})
        if (c && c->node()) c->node()->Destroy();
}

// Makes every link a player needs: the handle, the finish listener and the outline's reference.
// PlayEnd relies on this when it puts a new player in place of a running one.
void EffectManager::MakePlayer(eng::Node* on) {
    auto* e = on->AddComponent<AnimationCtrl>();
    effectani_ = eng::Handle<AnimationCtrl>(e);
    e->AddFinishListener(this, [this] { PlayEnd(); });
    if (ShowBoxCollider* o = outline_.get()) o->SetPlayer(e);
}

void EffectManager::SetShowOutline(bool on) {
    if (ShowBoxCollider* o = outline_.get()) o->Show(on);
}

void EffectManager::SetDate(const AnimationModel& dat) {
    model = dat;
    Rebind();
}

void EffectManager::Rebind() {
    // The players keep copies: both get the record again and show their frames.
    const int shown = frameindex_;
    for (AnimationCtrl* a : {effectani_.get(), dummyani_.get()})
        if (a) {
            a->HideSpriteRender();
            a->SetDate(&model);
        }
    frameindex_ = shown;
}

int EffectManager::FrameIndex() const { return effectani_ ? effectani_->frameIndex() : -1; }

// The onion skin runs one frame behind: editing frame 4 puts frame 3 on it, and frame 0 passes it
// -1. The value is stored unchecked; the methods that index `model.frames` test the range
// themselves.
void EffectManager::SetFrameIndex(int value) {
    frameindex_ = value;
    if (AnimationCtrl* e = effectani_.get(); e && e->frameIndex() != value) e->SetFrameIndex(value);
    if (AnimationCtrl* d = dummyani_.get(); d && d->frameIndex() != value - 1) d->SetFrameIndex(value - 1);
}

// Sets the frames without comparing numbers as SetFrameIndex does, because after an edit the
// content has changed although the number has not.
void EffectManager::ShowFrame() {
    Rebind();
    if (AnimationCtrl* e = effectani_.get()) e->SetFrameIndex(frameindex_);
    if (AnimationCtrl* d = dummyani_.get()) d->SetFrameIndex(frameindex_ - 1);
}

void EffectManager::StartPreview() {
    ShowFrame();
    if (eng::Camera* c = camera_.get()) c->SetEnabled(true);
}

void EffectManager::StopPreview() {
    if (eng::Camera* c = camera_.get()) c->SetEnabled(false);
    if (AnimationCtrl* e = effectani_.get()) e->HideSpriteRender();
}

bool EffectManager::previewing() const { return camera_ && camera_->enabled(); }

void EffectManager::PreviewEffect() {
    // Only the node is switched off. `dummy_` keeps its value, which tells PlayEnd whether to
    // bring the onion skin and outlines back.
    if (AnimationCtrl* d = dummyani_.get(); d && d->node()) d->node()->SetActive(false);
    SetShowOutline(false);
    if (AnimationCtrl* e = effectani_.get()) {
        Rebind();
        e->Play();
    }
}

void EffectManager::PlayEnd() {
    AnimationCtrl* e = effectani_.get();
    if (!e) return;
    // A preview still running is cut short: the player has no stop of its
    // own, so it is replaced by a fresh one on the same object.
    if (e->playing()) {
        eng::Node* on = e->node();
        // Taken off first so that the old player can't call PlayEnd again while it is being
        // replaced.
        e->RemoveFinishListener(this);
        for (size_t i = 0; i < on->childCount(); ++i) on->child(i)->Destroy();
        // Only the component is destroyed, not its node, because the outline lives on the same
        // node and has to survive.
        eng::Node::DestroyComponent(e);
        MakePlayer(on);
    }
    if (dummy_) {
        if (AnimationCtrl* d = dummyani_.get(); d && d->node()) d->node()->SetActive(true);
    }
    ShowFrame();
    if (dummy_) SetShowOutline(true);
}

void EffectManager::ShowDummy(bool value) {
    dummy_ = value;
    if (AnimationCtrl* d = dummyani_.get(); d && d->node()) d->node()->SetActive(value);
}

void EffectManager::SetTarget(const std::string& path, int index) {
    if (path == tarpath_ && index == tarindex_) return;
    if (eng::SpriteRenderer* t = target_.get()) {
        // A sheet that fails to load clears the sprite, so the former character doesn't stay on
        // show. Path and index are remembered even then, and the same request again returns early.
        if (!SpriteExtend::SetSpriteRole(t, Config::CharacterLibFolder() + path, index)) t->sprite = nullptr;
    }
    tarpath_ = path;
    tarindex_ = index;
}

const std::shared_ptr<eng::Texture>& EffectManager::texture() const {
    // The method returns a reference, so an empty pointer with static lifetime stands in when
    // there is no player.
    static const std::shared_ptr<eng::Texture> none;
    return effectani_ ? effectani_->sprite() : none;
}

int EffectManager::Count() const {
    if (frameindex_ < 0 || frameindex_ >= static_cast<int>(model.frames.size())) return 0;
    return static_cast<int>(model.frames[static_cast<size_t>(frameindex_)].size());
}

bool EffectManager::InsertSprite(int imgno, eng::Vec3 pos) {
    if (frameindex_ < 0 || frameindex_ >= static_cast<int>(model.frames.size())) return false;
    auto& frame = model.frames[static_cast<size_t>(frameindex_)];
    if (static_cast<int>(frame.size()) >= kMaxEntries) return false;
    // The size before the push is the index the new entry gets: with 3 entries in the frame, the
    // new one is number 3 and is selected.
    SetSelectIndex(static_cast<int>(frame.size()));
    const eng::Vec3 local{pos.x - CameraOffset.x, pos.y - CameraOffset.y, 0};
    // World units become hundredths relative to the stage centre: x 1001.25 is stored as 125. The
    // cast cuts toward zero; scale starts at 100 % and rotation at 0.
    frame.push_back({imgno, static_cast<int>(local.x * 100), static_cast<int>(local.y * 100), 100, 100, 0});
    ShowFrame();
    return true;
}

void EffectManager::SelectImage(eng::Vec3 pos) {
    // Cleared first, so a tap that hits no cell deselects.
    SetSelectIndex(-1);
    AnimationCtrl* e = effectani_.get();
    if (!e) return;
    const auto& rs = e->spriteRenderer();
    for (int i = static_cast<int>(rs.size()) - 1; i >= 0; --i) {
        eng::SpriteRenderer* r = rs[static_cast<size_t>(i)].get();
        if (!r || !r->enabled() || !r->sprite) continue;
        if (r->WorldBounds().Contains(pos.x, pos.y)) {
            const eng::Vec3 at = r->node()->position;
            // Remembers where the cell was gripped, so it doesn't jump to the finger. A cell at x
            // 1.5 touched at 1001.25 gives 0.25; a move to 1002 then stores 225.
            offset_ = {at.x + CameraOffset.x - pos.x, at.y + CameraOffset.y - pos.y, 0};
            // Set directly, since another SetSelectIndex call would overwrite `lastselect_` with
            // the -1 set above.
            index_ = i;
            if (ShowBoxCollider* o = outline_.get()) o->index = i;
            return;
        }
    }
}

std::vector<int>* EffectManager::Entry() {
    if (CheckIsNotSelect()) return nullptr;
    auto& e = model.frames[static_cast<size_t>(frameindex_)][static_cast<size_t>(index_)];
    // Short entries are padded with zeros so that slots 0 to 5 can be written. The pointer holds
    // only until the frame's list changes.
    if (e.size() < 6) e.resize(6, 0);
    return &e;
}

// Gives the entry as stored, without Entry's padding, so it may have fewer than six values.
const std::vector<int>* EffectManager::SelectImageData() const {
    return CheckIsNotSelect() ? nullptr : &model.frames[static_cast<size_t>(frameindex_)][static_cast<size_t>(index_)];
}

// Renderers are matched to entries by index; null means the player has none for the selected
// entry, and edits are then refused.
eng::SpriteRenderer* EffectManager::SelectedRenderer() const {
    AnimationCtrl* e = effectani_.get();
    if (!e || index_ < 0 || index_ >= static_cast<int>(e->spriteRenderer().size())) return nullptr;
    return e->spriteRenderer()[static_cast<size_t>(index_)].get();
}

void EffectManager::MoveImage(eng::Vec3 pos) {
    std::vector<int>* e = Entry();
    eng::SpriteRenderer* r = SelectedRenderer();
    if (!e || !r) return;
    const float lx = pos.x + offset_.x - CameraOffset.x, ly = pos.y + offset_.y - CameraOffset.y;
    (*e)[1] = static_cast<int>(lx * 100);
    (*e)[2] = static_cast<int>(ly * 100);
    ShowFrame();
}

void EffectManager::EditSelected(int slot, int value) {
    std::vector<int>* e = Entry();
    if (!e || !SelectedRenderer()) return;
    (*e)[static_cast<size_t>(slot)] = value;
    ShowFrame();
}

void EffectManager::MoveImageX(int x) { EditSelected(1, x); }
void EffectManager::MoveImageY(int y) { EditSelected(2, y); }
void EffectManager::ScaleImageX(int x) { EditSelected(3, x); }
void EffectManager::ScaleImageY(int y) { EditSelected(4, y); }
void EffectManager::RotateImage(int r) { EditSelected(5, r); }

void EffectManager::ChangeNo(int no) {
    EditSelected(0, no);
}

void EffectManager::RemoveSprite() {
    if (CheckIsNotSelect()) return;
    auto& frame = model.frames[static_cast<size_t>(frameindex_)];
    // The selection index stays. Removing entry 1 of 3 leaves the former entry 2 selected; after
    // removing the last one the index is past the end, which CheckIsNotSelect counts as nothing
    // selected.
    frame.erase(frame.begin() + index_);
    ShowFrame();
}

void EffectManager::SetSelectIndex(int v) {
    lastselect_ = index_;
    index_ = v;
    if (ShowBoxCollider* o = outline_.get()) o->index = v;
}

bool EffectManager::CheckIsNotSelect() const {
    // Negative and too large frame numbers are ruled out before the last line indexes `frames`
    // with them.
    if (frameindex_ < 0 || index_ < 0) return true;
    if (frameindex_ >= static_cast<int>(model.frames.size())) return true;
    return index_ >= static_cast<int>(model.frames[static_cast<size_t>(frameindex_)].size());
}

// Fractions are clamped, so a point outside the picture lands on its edge. fy grows downward but
// world y upward: (0.5, 0), the middle of the top edge, gives (1000, 1003).
eng::Vec3 EffectManager::StagePoint(float fx, float fy) const {
    const float vx = fx < 0 ? 0 : fx > 1 ? 1 : fx;
    const float vy = fy < 0 ? 0 : fy > 1 ? 1 : fy;
    const float h = 2 * kOrthoSize, w = h * kWidth / kHeight;
    return {CameraOffset.x + (vx - 0.5f) * w, CameraOffset.y + (0.5f - vy) * h, 0};
}
