#pragma once
// Where frames go: a real window, or (tests, screenshots) a software renderer
// on a memory surface. Either way the frame is drawn into a target texture of
// the render resolution, which the window scales to fit its size.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace eng {

class Input;

class Backend {
public:
    // screenW x screenH is the device screen the program believes it has.
    static std::unique_ptr<Backend> CreateHeadless(int screenW, int screenH);
    // A window of the given size, shrunk to fit the desktop when larger.
    static std::unique_ptr<Backend> CreateWindowed(int w, int h, const std::string& title);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool headless() const { return window_ == nullptr; }
    // Identifies the renderer alive now (0: none). Renderer-side copies of
    // textures made under another generation are gone.
    static uint64_t LiveGeneration();
    SDL_Renderer* renderer() const { return renderer_; }
    // The texture each frame is drawn into (the renderer's normal target).
    SDL_Texture* frameTarget() const { return target_; }
    SDL_Window* window() const { return window_; }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    float dpi() const { return dpi_; }
    void SetDpi(float dpi) { dpi_ = dpi; }
    // Pretend the device screen has another size (tests, orientation swap).
    void SetScreenSize(int w, int h);
    // Turns the device: the screen and the render resolution swap their sides
    // when the orientation differs (a window takes the new aspect, the
    // headless target the new size). False when the new target cannot be made.
    bool SetLandscape(bool landscape);
    bool landscape() const { return screenW_ > screenH_; }

    // The render resolution: the size of the frame and of stage pixels.
    int width() const { return renderW_; }
    int height() const { return renderH_; }
    bool SetRenderResolution(int w, int h);

    // Makes the frame target current and, unless told not to, clears it.
    void BeginFrame(Color clear, bool clearPixels = true);
    void EndFrame();
    // The last frame drawn, at the render resolution.
    Image ReadFrame();

    // Window events into input; sets quit when the window is closed.
    void PumpEvents(Input& input, bool& quit);
    // One window event into input (what PumpEvents does with each).
    void HandleEvent(const SDL_Event& ev, Input& input, bool& quit);
    // A pause (window minimised) or resume (restored) seen since the last call:
    // 1 paused, 0 resumed, -1 nothing.
    int TakePauseChange();
    void SetTitle(const std::string& title);
    const std::string& title() const { return title_; }
    // The window's icon (RGBA); kept headless too, so it can be checked.
    void SetIcon(const Image& icon);
    int iconWidth() const { return iconW_; }

private:
    Backend() = default;
    bool MakeTarget();
    void WindowToStage(float wx, float wy, float& sx, float& sy) const;

    std::string title_;
    int iconW_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless only
    SDL_Texture* target_ = nullptr;
    int screenW_ = 0, screenH_ = 0;
    int renderW_ = 0, renderH_ = 0;
    float dpi_ = 160;
    uint64_t gen_ = 0;
    int pauseChange_ = -1;
    float pointerX_ = 0, pointerY_ = 0;  // last known pointer, stage pixels
    bool minimised_ = false;
};

}  // namespace eng
