/*
 * Owns an SDL renderer, its optional window and the texture that frames are drawn into, and turns
 * SDL events into input in frame coordinates. A frame runs from BeginFrame, which binds the target
 * texture, through drawing by other code, to EndFrame, which scales the texture into the window
 * between black bars. Events run the opposite way: PumpEvents drains SDL's queue into HandleEvent,
 * and WindowToStage undoes that same scaling before anything reaches Input. Both directions divide
 * by the render resolution, so SetRenderResolution has to succeed before a backend is handed out.
 */
#include "engine/backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/input.h"
#include "engine/log.h"

namespace eng {
namespace {
// Counting starts at 1 so that 0 can mean no live renderer. The newest backend to get a renderer
// holds g_liveGen.
uint64_t g_nextGen = 1;
uint64_t g_liveGen = 0;
// The two hints stop SDL from inventing mouse events for touches and touches for the mouse.
// Without them a finger would arrive twice, once under its own id and once as touch 0 through the
// left button.
bool InitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL video init failed: ") + SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Backend> Backend::CreateHeadless(int screenW, int screenH) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    std::unique_ptr<Backend> b(new Backend());
    b->screenW_ = screenW;
    b->screenH_ = screenH;
    // A software renderer must be bound to some surface, but frames go to the target texture, so
    // one pixel is enough whatever the screen size.
    b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!b->surface_) return nullptr;
    b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
    if (!b->renderer_) {
        Log::Error(std::string("software renderer failed: ") + SDL_GetError());
        return nullptr;
    }
    // Taken only once the renderer exists: a backend dropped earlier still has gen_ 0, and its
    // destructor leaves g_liveGen alone.
    b->gen_ = g_liveGen = g_nextGen++;
    if (!b->SetRenderResolution(screenW, screenH)) return nullptr;
    return b;
}

std::unique_ptr<Backend> Backend::CreateWindowed(int w, int h, const std::string& title) {
    if (!InitVideo()) return nullptr;
    std::unique_ptr<Backend> b(new Backend());
    SDL_Rect usable{0, 0, w, h};
    int winW = w, winH = h;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The scale never exceeds 1, and 5% of the desktop is left free for the window's frame. A
        // 1000x2000 design on a usable 1920x1000 gives min(1, 1.824, 0.475), so the window opens
        // at about 475x950.
        float s = std::min({1.f, usable.w * 0.95f / w, usable.h * 0.95f / h});
        winW = std::max(1, static_cast<int>(w * s));
        winH = std::max(1, static_cast<int>(h * s));
    }
    b->title_ = title;
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        Log::Error(std::string("cannot open window: ") + SDL_GetError());
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // The software fallback still supports render targets, which the frame texture depends on.
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        Log::Error(std::string("cannot create renderer: ") + SDL_GetError());
        return nullptr;
    }
    b->gen_ = g_liveGen = g_nextGen++;
    float ddpi = 0;
    // If the display reports no density, dpi_ keeps its default of 160.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) b->dpi_ = ddpi;
    // The program sees a screen of the design size; the window scales it.
    b->screenW_ = w;
    b->screenH_ = h;
    if (!b->SetRenderResolution(w, h)) return nullptr;
    return b;
}

uint64_t Backend::LiveGeneration() { return g_liveGen; }

// Clears the live generation only if no later backend has taken it over. The texture goes before
// its renderer, since destroying a renderer frees its textures too, and the renderer goes before
// the surface or window it draws on.
Backend::~Backend() {
    if (gen_ && gen_ == g_liveGen) g_liveGen = 0;
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

// Leaves the render resolution as it is. A window is only turned, by swapping its sides: at
// 540x960, asking for 1920x1080 makes it 960x540.
void Backend::SetScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
    if (window_) {
        int cw, ch;
        SDL_GetWindowSize(window_, &cw, &ch);
        // Keep the window's height and follow the new aspect (orientation swap).
        if ((w > h) != (cw > ch)) SDL_SetWindowSize(window_, ch, cw);
    }
}

// A 1080x1920 screen rendering at 540x960 becomes 1920x1080 rendering at 960x540. A square screen
// has no orientation to change, so it succeeds untouched.
bool Backend::SetLandscape(bool landscape) {
    if (landscape == this->landscape() || screenW_ == screenH_) return true;
    SetScreenSize(screenH_, screenW_);
    // A lowered render resolution keeps its size and turns with the screen.
    if ((renderW_ > renderH_) == landscape) return true;
    return SetRenderResolution(renderH_, renderW_);
}

// The old texture and its pixels are gone even when creation fails; target_ is then null, which
// lets SetRenderResolution try the same size again.
bool Backend::MakeTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, renderW_, renderH_);
    if (!target_) {
        Log::Error(std::string("cannot create frame target: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Backend::SetRenderResolution(int w, int h) {
    // Refusing empty sizes here keeps the divisions by renderW_ and renderH_ in EndFrame and
    // WindowToStage valid.
    if (w <= 0 || h <= 0) return false;
    if (w == renderW_ && h == renderH_ && target_) return true;
    renderW_ = w;
    renderH_ = h;
    return MakeTarget();
}

// Leaves the target bound and blending on when it returns. A camera without a texture of its own
// draws into whatever target is current, so this must come before it.
void Backend::BeginFrame(Color clear, bool clearPixels) {
    SDL_SetRenderTarget(renderer_, target_);
    if (clearPixels) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.R8(), clear.G8(), clear.B8(), clear.A8());
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Backend::EndFrame() {
    // A headless backend has nothing to present, and its frame stays in the target for ReadFrame.
    if (!window_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ow, oh;
    // Measured in pixels, which on a high-density display can outnumber the window's own units.
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The smaller ratio fits the whole frame. A 1080x1920 frame in a 1920x1080 output gets 0.5625,
    // so it is 607 wide and starts at x 656, with black on both sides.
    float s = std::min(static_cast<float>(ow) / renderW_, static_cast<float>(oh) / renderH_);
    SDL_Rect dst{static_cast<int>((ow - renderW_ * s) / 2), static_cast<int>((oh - renderH_ * s) / 2),
                 static_cast<int>(renderW_ * s), static_cast<int>(renderH_ * s)};
    // Copied without blending, or translucent pixels in the frame would let the black show
    // through.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// Works during a frame or after EndFrame, because the texture keeps its pixels; the previous
// target is put back so drawing can continue. When reading fails, the error is logged and the
// image is returned anyway.
Image Backend::ReadFrame() {
    Image img(renderW_, renderH_);
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), renderW_ * 4) != 0)
        Log::Error(std::string("cannot read frame: ") + SDL_GetError());
    SDL_SetRenderTarget(renderer_, prev);
    return img;
}

// The inverse of EndFrame's fit, in window units because events use those. With a 1200x800 window
// and a 400x400 frame, the scale is 2 and the left bar 200, so (600, 100) becomes (200, 50).
// Points on a bar fall outside the frame: x 100 becomes -50.
void Backend::WindowToStage(float wx, float wy, float& sx, float& sy) const {
    int ww = screenW_, wh = screenH_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    float s = std::min(static_cast<float>(ww) / renderW_, static_cast<float>(wh) / renderH_);
    float ox = (ww - renderW_ * s) / 2, oy = (wh - renderH_ * s) / 2;
    sx = (wx - ox) / s;
    sy = (wy - oy) / s;
}

void Backend::PumpEvents(Input& input, bool& quit) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) HandleEvent(ev, input, quit);
}

namespace {
// Other buttons return false and leave out unset, and the caller drops the event.
bool ButtonOf(Uint8 sdl, MouseButton& out) {
    switch (sdl) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        default: return false;
    }
}
}  // namespace

void Backend::HandleEvent(const SDL_Event& ev, Input& input, bool& quit) {
    float sx, sy;
    MouseButton button;
    switch (ev.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT:
            // Minimising is the desktop's way of sending the program to the background.
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                pauseChange_ = 1;
            } else if ((ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       minimised_) {
                // Restoring can send both events, and a first showing sends one too; the
                // minimised_ test lets only a real return from minimised count.
                minimised_ = false;
                pauseChange_ = 0;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (!ButtonOf(ev.button.button, button)) break;
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            WindowToStage(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), sx, sy);
            pointerX_ = sx;
            pointerY_ = sy;
            // The left button is the finger of touch 0 as well.
            if (button == MouseButton::Left) input.QueueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, sx, sy);
            input.QueueMouseButton(button, down, sx, sy);
            break;
        }
        case SDL_MOUSEMOTION:
            WindowToStage(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), sx, sy);
            pointerX_ = sx;
            pointerY_ = sy;
            // Touch 0 moves only while the left button is held, since a finger has no hover.
            if (ev.motion.state & SDL_BUTTON_LMASK) input.QueueTouch(0, TouchPhase::Moved, sx, sy);
            input.QueueMouseMove(sx, sy);
            break;
        case SDL_MOUSEWHEEL: {
#if SDL_VERSION_ATLEAST(2, 0, 18)
            // A touchpad scrolls in fractions of a notch.
            float steps = ev.wheel.preciseY;
#else
            float steps = static_cast<float>(ev.wheel.y);
#endif
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // A purely horizontal scroll has no vertical steps and is dropped.
            if (steps == 0) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            WindowToStage(static_cast<float>(ev.wheel.mouseX), static_cast<float>(ev.wheel.mouseY), sx, sy);
#else
            // Older SDL wheel events carry no position, so the last one from a button or motion
            // event is used.
            sx = pointerX_;
            sy = pointerY_;
#endif
            input.QueueWheel(sx, sy, steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int ww = screenW_, wh = screenH_;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first.
            WindowToStage(ev.tfinger.x * ww, ev.tfinger.y * wh, sx, sy);
            // Finger ids start after the mouse's 0.
            int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xffff);
            TouchPhase ph = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                      : TouchPhase::Moved;
            input.QueueTouch(id, ph, sx, sy);
            break;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key counts as one press.
            if (!ev.key.repeat) input.QueueKey(ev.key.keysym.sym, true);
            break;
        case SDL_KEYUP: input.QueueKey(ev.key.keysym.sym, false); break;
        case SDL_TEXTINPUT: input.QueueText({TextEvent::Commit, ev.text.text, 0}); break;
        case SDL_TEXTEDITING: input.QueueText({TextEvent::Composition, ev.edit.text, ev.edit.start}); break;
        default: break;
    }
}

// Hands out each change once. Only the latest is kept: minimising and restoring between two calls
// reports just 0.
int Backend::TakePauseChange() {
    int c = pauseChange_;
    pauseChange_ = -1;
    return c;
}

void Backend::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Backend::SetIcon(const Image& icon) {
    if (icon.width <= 0 || icon.height <= 0) return;
    // Recorded before the window check so that it is also set headless.
    iconW_ = icon.width;
    if (!window_) return;
    // The surface borrows the icon's pixels without copying them. It is freed before returning,
    // after SDL has taken its own copy for the window.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.PixelPtr(0, 0)), icon.width,
                                                        icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

}  // namespace eng
