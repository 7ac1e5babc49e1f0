#pragma once
// Plays one database animation on a scene object: each frame is a small
// collage of 192-pixel cells cut from one sheet, shown at 15 frames a second
// through child sprite renderers that are reused from frame to frame. A
// player's sheet is held by reference, so it stays drawable as long as any
// player still shows it, whatever the image pool does meanwhile.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/records/database.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace eng {
class Texture;
}

class AnimationCtrl : public eng::Component {
public:
    static constexpr int kCell = 192;
    static constexpr float kCellPixelsPerUnit = 100;

    // Frames per second and the clock (real time when set).
    float framerate = 15;
    bool ignoreTimeScale = false;
    // Tint given to new cell renderers.
    eng::Color spritecolor{1, 1, 1, 1};
    // Listeners of the end of playback (when it passes the last frame), by
    // key: the same key again replaces its listener. A listener may remove
    // itself or others while the end is raised.
    void AddFinishListener(const void* key, std::function<void()> fn);
    void RemoveFinishListener(const void* key);

    // Binds an animation (none unbinds). The sheet is loaded and cut only when
    // its image differs from the bound one's or no sheet is held.
    void SetDate(const AnimationModel* dat);
    // From frame 0, with the animation's sound.
    void Play();
    bool playing() const { return playing_; }

    int frameIndex() const { return currentFrameIndex; }
    void SetFrameIndex(int i);
    void ShowSprite();
    void HideSpriteRender();
    // A cell renderer switched on: the first one off, or a new one.
    eng::SpriteRenderer* GetSpriteRender();

    const AnimationModel* model() const { return model_ ? &*model_ : nullptr; }
    const std::shared_ptr<eng::Texture>& sprite() const { return sheet_; }
    const std::vector<std::shared_ptr<eng::Sprite>>& frames() const { return frames_; }
    const std::vector<eng::Handle<eng::SpriteRenderer>>& spriteRenderer() const { return renderers_; }
    // Cuts a loaded sheet into its cells (a sheet below 192 px gives none).
    void CreateSpriteFrames(std::shared_ptr<eng::Texture> tex);
    // How many times a sheet was cut (a rebind of the same image cuts nothing).
    int cutCount() const { return cuts_; }

    // The image folder path of a sheet name; none for a name that would
    // leave the folder.
    static std::string SheetPath(const std::string& image);

protected:
    void Update() override;

private:
    std::optional<AnimationModel> model_;
    int currentFrameIndex = 0;
    double timer = 0;
    bool playing_ = false;
    int cuts_ = 0;
    std::shared_ptr<eng::Texture> sheet_;
    std::string sheetName_;
    std::vector<std::shared_ptr<eng::Sprite>> frames_;
    std::vector<eng::Handle<eng::SpriteRenderer>> renderers_;
    std::vector<std::pair<const void*, std::function<void()>>> finish_;
};

// Sheets of animation players, shared by name and kept alive by their
// holders: the last player letting go of a sheet frees it; the image pool's
// own disposal never pulls a sheet from under a persistent player.
class AnimationSheets {
public:
    // The sheet at that path, loaded on first use; none when it cannot be read.
    static std::shared_ptr<eng::Texture> Acquire(const std::string& path);
    // Sheets still held by someone (for tests and the soak check).
    static size_t Live();
};
