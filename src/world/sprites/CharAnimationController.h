#pragma once
// The character-sheet animation of one actor: a 4 x 4 sheet cut into 16
// frames (rows from the top facing down, left, right, up; columns the walk
// frames), showing the frame of the current facing and walk phase on the
// node's sprite renderer, or one fixed sprite without a walk cycle. Shared by
// the running game's actors and by any editor view that shows a walking
// character.
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

class CharAnimationController : public eng::Component {
public:
    enum class eDir { DOWN = 0, LEFT = 1, RIGHT = 2, UP = 3 };

    // Where frames are shown; the node's own renderer when left empty at
    // creation (its material then becomes the cutout shader).
    eng::SpriteRenderer* TargetSpriteRenderer = nullptr;
    // The walk cycle advances (false: DefaultFrame of the current row).
    bool IsAnimated = true;
    // Tiles per second; the cycle advances 2 x AnimSpeed frames a second.
    int AnimSpeed = 9;
    int AnimFrames = 4;
    int DefaultFrame = 0;

    const std::shared_ptr<eng::Sprite>& SpriteCharSet() const { return sprite_; }
    // A different sheet is stored and cut again; the same one changes nothing.
    void SetSpriteCharSet(std::shared_ptr<eng::Sprite> sheet);
    // The sprite the renderer shows now.
    std::shared_ptr<eng::Sprite> SpriteSet() const;
    // Drops every cut frame (and the sheet) and shows this sprite as it is:
    // no walk cycle, and none shows nothing.
    void SetSpriteSet(std::shared_ptr<eng::Sprite> fixed);

    eDir CurrentDir() const { return m_currentDir; }
    // Faces dir and shows its frame at once.
    void SetCurrentDir(eDir dir);
    // Frame dir x AnimFrames + the walk frame; none while fewer than 16
    // frames were cut (a sheet too small to cut).
    std::shared_ptr<eng::Sprite> GetCurrentSprite(eDir dir) const;
    const std::vector<std::shared_ptr<eng::Sprite>>& GetSpriteFrames() const { return m_spriteFrames; }
    int InternalFrame() const { return m_internalFrame; }
    bool HasFrames() const { return !m_spriteFrames.empty(); }

    // One frame of the walk cycle (the per-frame hook calls it with dt).
    void UpdateAnim(float dt);

    static constexpr float kPixelsPerUnit = 32;

protected:
    void Awake() override;
    void Update() override;

private:
    void CutFrames();
    void Show();

    std::shared_ptr<eng::Sprite> sprite_;
    std::vector<std::shared_ptr<eng::Sprite>> m_spriteFrames;
    eDir m_currentDir = eDir::DOWN;
    int m_internalFrame = 0;
    float m_curFrameTime = 0;
};
