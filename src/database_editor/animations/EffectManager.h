#pragma once
// The preview stage of the animation editor: an off-screen picture (720 by
// 750 pixels, 125 pixels per world unit) of a far-away place of the world
// where the game's own animation player shows the record being edited, a
// faint copy of the previous frame behind it (onion skin) and a preview
// character. The list screen owns one; the settings and frame screens borrow
// it. The frame editor's cell operations edit `model` and show the frame
// again at once.
//
// An entry of a frame is [cell, x * 100, y * 100, scale x %, scale y %,
// rotation], relative to the stage centre `CameraOffset`.
#include <memory>
#include <string>
#include <vector>

#include "data/records/database.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "database_editor/animations/ShowBoxCollider.h"
#include "world/effects/AnimationCtrl.h"

class EffectManager {
public:
    static constexpr int kWidth = 720, kHeight = 750;
    static constexpr float kOrthoSize = 3;
    static constexpr eng::Vec3 CameraOffset{1000, 1000, 1000};
    static constexpr eng::Color kDummyColor{1, 1, 1, 0.2f};
    static constexpr eng::Color kStageGround{0x2D / 255.f, 0x31 / 255.f, 0x42 / 255.f, 1};
    // A frame holds at most this many entries.
    static constexpr int kMaxEntries = 16;

    EffectManager();
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    AnimationModel model;

    // Binds a record to both players.
    void SetDate(const AnimationModel& dat);
    int FrameIndex() const;
    void SetFrameIndex(int value);

    // The stage camera draws into the picture while the stage is shown.
    void StartPreview();
    void StopPreview();
    bool previewing() const;
    // Plays the record from frame 0 with its sound; at its end the edited
    // frame shows again (and the onion skin when wanted).
    void PreviewEffect();
    void PlayEnd();
    void ShowDummy(bool value);
    bool dummy() const { return dummy_; }
    // The outlines of the edited frame's cells (the frame editor shows them).
    void SetShowOutline(bool on);
    bool showOutline() const { return outline_ && outline_->shown(); }
    ShowBoxCollider* outline() const { return outline_.get(); }
    // The preview character: cell `index` of a character sheet.
    void SetTarget(const std::string& path, int index);
    const std::string& tarpath() const { return tarpath_; }
    int tarindex() const { return tarindex_; }

    const std::shared_ptr<eng::Texture>& texture() const;
    const std::shared_ptr<eng::RenderTexture>& rt() const { return rt_; }
    // Entries of the edited frame.
    int Count() const;
    int frameindex() const { return frameindex_; }

    // ---- cell operations of the frame editor (world points)
    // False when the frame is full (or there is no frame).
    bool InsertSprite(int imgno, eng::Vec3 pos);
    void SelectImage(eng::Vec3 pos);
    void MoveImage(eng::Vec3 pos);
    void MoveImageX(int x);
    void MoveImageY(int y);
    void ScaleImageX(int x);
    void ScaleImageY(int y);
    void RotateImage(int r);
    void ChangeNo(int no);
    void RemoveSprite();
    int SelectIndex() const { return index_; }
    void SetSelectIndex(int v);
    int lastselect() const { return lastselect_; }
    bool CheckIsNotSelect() const;
    // The selected entry; null when nothing is selected.
    const std::vector<int>* SelectImageData() const;

    // The world point under a point of the stage picture given as fractions
    // of its width and height from its top-left corner.
    eng::Vec3 StagePoint(float fx, float fy) const;

    AnimationCtrl* effectani() const { return effectani_.get(); }
    AnimationCtrl* dummyani() const { return dummyani_.get(); }
    eng::SpriteRenderer* target() const { return target_.get(); }

private:
    std::vector<int>* Entry();
    eng::SpriteRenderer* SelectedRenderer() const;
    void Rebind();
    void MakePlayer(eng::Node* on);
    void EditSelected(int slot, int value);
    void ShowFrame();

    std::shared_ptr<eng::RenderTexture> rt_;
    eng::Handle<eng::Camera> camera_;
    eng::Handle<AnimationCtrl> dummyani_;
    eng::Handle<AnimationCtrl> effectani_;
    eng::Handle<eng::SpriteRenderer> target_;
    eng::Handle<ShowBoxCollider> outline_;
    eng::Vec3 offset_{};
    int frameindex_ = 0;
    int index_ = -1;
    int lastselect_ = -1;
    bool dummy_ = false;
    std::string tarpath_;
    int tarindex_ = -1;
};
