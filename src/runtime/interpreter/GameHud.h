#pragma once
// What the interpreter asks of the screen that shows the running map: panes,
// the hero line, the countdown, the touch controls, audio, floating numbers
// and the other game screens. The map screen implements it; tests give a
// recording stand-in, so commands run with no screen stack.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

class CameraBehaviour;
struct ShopModel;

class IGameHud {
public:
    virtual ~IGameHud() = default;

    // ---- panes (each stops the interpreter until it is answered)
    virtual void ShowDialog(int pos, bool showBg, const std::string& text, std::function<void(int)> callback) = 0;
    virtual void ShowMini(eng::Vec3 worldPos, const std::string& text, std::function<void(int)> callback) = 0;
    virtual void ShowOption(const std::vector<std::string>& options, std::function<void(int)> callback) = 0;
    virtual void ShowInputText(std::function<void(int)> callback) = 0;

    // ---- hero line, countdown, controls
    virtual void SetHp(float percent) = 0;
    virtual void SetLevel(int level) = 0;
    virtual void ShowTimer(const std::string& text) = 0;
    virtual void HideTimer() = 0;
    virtual void HideInput() = 0;
    virtual void ShowInput() = 0;
    virtual void SetHideInfo() = 0;
    virtual void SetShowInfo() = 0;

    // ---- messages: a toast, and a floating text rising from a world point
    virtual void Toast(const std::string& text) = 0;
    virtual void FloatText(eng::Vec3 worldPos, const std::string& text, bool loss) = 0;
    // The point of the view under a world point.
    virtual eng::Vec2 GetScreenPos(float x, float y) const = 0;

    // ---- audio through the media player; an empty name is skipped
    virtual void PlayBgm(const std::string& path) = 0;
    virtual void StopBgm() = 0;
    virtual void PlayEnv(const std::string& path) = 0;
    virtual void StopEnv() = 0;
    virtual void PlayEffect(const std::string& path) = 0;

    // ---- other game screens
    virtual void OpenFinsh() = 0;
    virtual void OpenTitle() = 0;
    virtual void OpenMenu() = 0;
    virtual void OpenSeve() = 0;
    virtual void OpenShop(const ShopModel& shop) = 0;

    // ---- pictures by number, over everything else on the display
    virtual void ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pivot,
                           float rotation) = 0;
    virtual void AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot,
                          float rotation) = 0;
    virtual void HideImage(int id) = 0;
    // The screen tone (each -1..1, gray 0..1) and flash over `frames` frames.
    virtual void SetColor(float r, float g, float b, float gray, int frames) = 0;
    virtual void SetFlash(float r, float g, float b, float power, int frames) = 0;
    // An effect animation at a world point; dir -1 mirrors it.
    virtual void PlayAnimation(int animationId, eng::Vec3 worldPos, int dir) = 0;

    // The game camera; nullptr when there is none.
    virtual CameraBehaviour* camera() const = 0;
};
