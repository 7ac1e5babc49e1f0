/*
 * Cuts a character sheet into frames and keeps a sprite renderer showing the one for the current
 * facing and walk phase. A new sheet, a change of facing and the per-frame update all end in Show,
 * which picks the sprite through GetCurrentSprite. The frame list doubles as the mode switch:
 * while it is empty, Show and UpdateAnim leave the renderer alone, so a fixed sprite stays.
 */
#include "world/sprites/CharAnimationController.h"

#include "data/config.h"
#include "engine/engine.h"
#include "engine/material.h"

void CharAnimationController::Awake() {
    if (!TargetSpriteRenderer) {
        TargetSpriteRenderer = GetComponent<eng::SpriteRenderer>();
        if (TargetSpriteRenderer) {
            // Actors are alpha-tested, so overlapping neighbours need no blending order.
            if (!TargetSpriteRenderer->material)
                TargetSpriteRenderer->material = std::make_shared<eng::Material>("Unlit/Transparent Cutout");
            else
                TargetSpriteRenderer->material->shader = "Unlit/Transparent Cutout";
        }
    }
    // A sheet set before the renderer was known has been cut but not shown; cutting again displays
    // it.
    CutFrames();
}

void CharAnimationController::Update() { UpdateAnim(eng::Engine::Get().deltaTime()); }

void CharAnimationController::SetSpriteCharSet(std::shared_ptr<eng::Sprite> sheet) {
    // Compares the pointer, not the pixels: another sprite object of the same image is cut again.
    if (sheet == sprite_) return;
    sprite_ = std::move(sheet);
    CutFrames();
}

std::shared_ptr<eng::Sprite> CharAnimationController::SpriteSet() const {
    return TargetSpriteRenderer ? TargetSpriteRenderer->sprite : nullptr;
}

void CharAnimationController::SetSpriteSet(std::shared_ptr<eng::Sprite> fixed) {
    m_spriteFrames.clear();
    // Forgetting the sheet too, so that giving the same sheet back cuts it again.
    sprite_.reset();
    if (TargetSpriteRenderer) TargetSpriteRenderer->sprite = std::move(fixed);
}

void CharAnimationController::SetCurrentDir(eDir dir) {
    m_currentDir = dir;
    Show();
}

std::shared_ptr<eng::Sprite> CharAnimationController::GetCurrentSprite(eDir dir) const {
    if (m_spriteFrames.size() < 16) return nullptr;
    // With AnimFrames 4, RIGHT at walk frame 1 gives 2 * 4 + 1 = 9, the second frame of the third
    // row.
    const long long i = static_cast<long long>(dir) * AnimFrames + m_internalFrame;
    if (i < 0 || static_cast<size_t>(i) >= m_spriteFrames.size()) return nullptr;
    return m_spriteFrames[static_cast<size_t>(i)];
}

void CharAnimationController::CutFrames() {
    m_spriteFrames.clear();
    if (!sprite_ || !sprite_->texture) return;
    const eng::Rect R = sprite_->rect;
    // Whole pixels only: a 130-pixel-wide sheet gets 32-pixel cells and its last 2 columns of
    // pixels go unused. Rows are walked from the top edge down because y points up, so spare
    // pixels in the height are left at the bottom.
    const int fw = static_cast<int>(R.w) / 4, fh = static_cast<int>(R.h) / 4;
    // A sheet under 4 pixels on a side has no cells (and the walk below
    // would never advance).
    if (fw <= 0 || fh <= 0) {
        // The frames are already gone, so Show would return early and leave the previous sheet's
        // sprite on screen.
        if (TargetSpriteRenderer) TargetSpriteRenderer->sprite.reset();
        return;
    }
    m_spriteFrames.reserve(16);
    for (float y = R.y + R.h - static_cast<float>(fh); y >= R.y; y -= static_cast<float>(fh))
        for (float x = R.x; x + static_cast<float>(fw) <= R.x + R.w; x += static_cast<float>(fw))
            m_spriteFrames.push_back(eng::Sprite::Create(sprite_->texture,
                                                         {x, y, static_cast<float>(fw), static_cast<float>(fh)},
                                                         Config::CharPivot, kPixelsPerUnit));
    Show();
}

void CharAnimationController::Show() {
    if (!TargetSpriteRenderer || m_spriteFrames.empty()) return;
    TargetSpriteRenderer->sprite = GetCurrentSprite(m_currentDir);
}

void CharAnimationController::UpdateAnim(float dt) {
    if (!TargetSpriteRenderer || m_spriteFrames.empty()) return;
    if (IsAnimated) {
        // At AnimSpeed 9 a dt of 0.1 adds 1.8: the loop steps one frame and carries 0.8 over. A
        // long dt steps several frames.
        m_curFrameTime += 2.f * static_cast<float>(AnimSpeed) * dt;
        // Keeps the modulo below from dividing by zero.
        const int frames = AnimFrames > 0 ? AnimFrames : 1;
        while (m_curFrameTime >= 1) {
            m_curFrameTime -= 1;
            m_internalFrame = (m_internalFrame + 1) % frames;
        }
    } else {
        m_internalFrame = DefaultFrame;
    }
    Show();
}
