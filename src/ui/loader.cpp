#include "ui/loader.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/texture.h"
#include "ui/movieclip.h"
#include "ui/package.h"
#include "ui/render.h"

namespace ui {

// A rectangle without a width falls back to the texture's own width; without a texture the result
// is 0 whatever the rectangle says.
float TextureRegion::width() const {
    if (!texture) return 0;
    return rect.w > 0 ? rect.w : static_cast<float>(texture->width());
}

float TextureRegion::height() const {
    if (!texture) return 0;
    return rect.h > 0 ? rect.h : static_cast<float>(texture->height());
}

Loader::Loader() = default;
Loader::~Loader() = default;

// Setting the same URL again does nothing: it neither reloads the content nor retries a load that
// failed.
void Loader::SetURL(const std::string& url) {
    if (url == url_) return;
    url_ = url;
    LoadContent();
}

void Loader::LoadContent() {
    ClearContent();
    SetErrorState(false);
    if (url_.empty()) return;
    if (url_.rfind("ui://", 0) == 0) {
        if (!ShowPackageItem(url_)) SetErrorState(true);
        return;
    }
    LoadExternal();
}

// The item is looked up before anything is cleared, so an unknown URL leaves the present content
// in place. Images are drawn straight from their sprite; other kinds become a child object.
bool Loader::ShowPackageItem(const std::string& itemUrl) {
    const PackageItem* item = Packages::GetItemByURL(itemUrl);
    if (!item) {
        eng::Log::Warning("loader " + name() + ": no item at " + itemUrl);
        return false;
    }
    ClearContent();
    SetErrorState(false);
    if (item->kind == "image") {
        sprite_ = item->sprite;
        if (!sprite_) eng::Log::Warning("loader " + name() + ": image item " + itemUrl + " has no picture");
    } else {
        Object* o = Packages::CreateObjectFromURL(itemUrl);
        if (!o) return false;
        content_ = o;
        AddChildAt(o, 0);
        // Sprites and textures take tint_ at draw time, but a movie clip holds its own color and
        // must be given it here.
        if (auto* mc = dynamic_cast<MovieClip*>(o)) mc->SetColor(tint_);
    }
    UpdateLayout();
    return true;
}

void Loader::ClearContent() {
    if (!texture_.empty()) {
        // The region is copied and texture_ emptied before the hook runs, so a hook that reads the
        // loader finds no texture, and one that clears it again does not free the same picture
        // twice.
        TextureRegion t = texture_;
        texture_ = {};
        Guard("loader external free", [&] { FreeExternal(t); });
    }
    sprite_.reset();
    if (Object* o = content_.get()) o->Dispose();
    content_.reset();
    contentRect_ = {};
}

void Loader::SetTexture(std::shared_ptr<eng::Texture> tex) { SetTexture(TextureRegion{std::move(tex), {}}); }

void Loader::SetTexture(std::shared_ptr<eng::Texture> tex, const eng::Rect& region) {
    SetTexture(TextureRegion{std::move(tex), region});
}

// The argument may be a reference to texture_ itself, as texture() returns one, hence the copy
// before clearing. When the texture is unchanged, emptying texture_ first keeps ClearContent from
// calling FreeExternal on a picture still in use. An empty region just clears the loader.
void Loader::SetTexture(const TextureRegion& region) {
    // The same picture again (another cell of a shared sheet): nothing to free.
    TextureRegion keep = region;
    if (!texture_.empty() && texture_.texture == region.texture) texture_ = {};
    ClearContent();
    SetErrorState(false);
    texture_ = keep;
    UpdateLayout();
}

void Loader::OnExternalLoadSuccess(const TextureRegion& tex) { SetTexture(tex); }

void Loader::OnExternalLoadFailed() {
    ClearContent();
    SetErrorState(true);
}

void Loader::LoadExternal() {
    // Only the program's loader class knows other URLs.
    eng::Log::Warning("loader " + name() + ": cannot load " + url_);
    OnExternalLoadFailed();
}

void Loader::FreeExternal(TextureRegion& tex) { tex = {}; }

// Turning the state on twice keeps the one sign. The sign is centred on whole pixels: a loader 100
// wide with a sign 33 wide gives floor(33.5) = 33.
void Loader::SetErrorState(bool on) {
    error_ = on;
    if (!on) {
        if (Object* e = errorSign_.get()) e->Dispose();
        errorSign_.reset();
        return;
    }
    if (errorSign_ || LoaderConfig::errorSign.empty()) return;
    if (Object* e = Packages::CreateObjectFromURL(LoaderConfig::errorSign)) {
        errorSign_ = e;
        AddChild(e);
        e->SetXY(std::floor((width() - e->width()) / 2), std::floor((height() - e->height()) / 2));
    }
}

eng::Vec2 Loader::sourceSize() const {
    if (sprite_) return {static_cast<float>(sprite_->rect.w), static_cast<float>(sprite_->rect.h)};
    if (!texture_.empty()) return {texture_.width(), texture_.height()};
    if (Object* o = content_.get()) {
        // The size declared by the package item wins over the object's current size, so the scale
        // does not follow later size changes of that object.
        if (const PackageItem* it = o->packageItem(); it && it->width > 0 && it->height > 0)
            return {it->width, it->height};
        return {o->width(), o->height()};
    }
    return {0, 0};
}

void Loader::UpdateLayout() {
    eng::Vec2 src = sourceSize();
    if (src.x <= 0 || src.y <= 0) {
        contentRect_ = {};
        return;
    }
    if (autoSize_) {
        // SetSize calls OnSizeChanged, which would start this method again; the flag stops that.
        updatingSize_ = true;
        SetSize(src.x, src.y);
        updatingSize_ = false;
    }
    float w = width(), h = height();
    float cw = src.x, ch = src.y;
    // For a 200x100 source in a 100x100 loader, Scale takes min(0.5, 1) and gives 100x50,
    // ScaleNoBorder takes max(0.5, 1) and gives 200x100, and ScaleFree gives 100x100.
    switch (fill_) {
        case LoaderFill::None: break;
        case LoaderFill::Scale: {
            float k = std::min(w / src.x, h / src.y);
            cw = src.x * k, ch = src.y * k;
            break;
        }
        case LoaderFill::ScaleNoBorder: {
            float k = std::max(w / src.x, h / src.y);
            cw = src.x * k, ch = src.y * k;
            break;
        }
        case LoaderFill::ScaleFree:
            cw = w, ch = h;
            break;
    }
    if (autoSize_) cw = src.x, ch = src.y;
    // Content larger than the loader gets a negative offset: 200 wide centred in 100 starts at x =
    // -50, and Draw crops it.
    float x = align_ == Align::Center ? std::floor((w - cw) / 2) : align_ == Align::Right ? w - cw : 0;
    float y = valign_ == VAlign::Middle ? std::floor((h - ch) / 2) : valign_ == VAlign::Bottom ? h - ch : 0;
    contentRect_ = {x, y, cw, ch};
    if (Object* o = content_.get()) {
        o->SetXY(x, y);
        o->SetScale(cw / src.x, ch / src.y);
    }
}

void Loader::OnSizeChanged() {
    if (!updatingSize_) UpdateLayout();
    if (Object* e = errorSign_.get())
        e->SetXY(std::floor((width() - e->width()) / 2), std::floor((height() - e->height()) / 2));
}

void Loader::SetFill(LoaderFill f) {
    fill_ = f;
    UpdateLayout();
}

void Loader::SetAlign(Align a) {
    align_ = a;
    UpdateLayout();
}

void Loader::SetVerticalAlign(VAlign v) {
    valign_ = v;
    UpdateLayout();
}

void Loader::SetAutoSize(bool on) {
    autoSize_ = on;
    UpdateLayout();
}

void Loader::SetColor(eng::Color c) {
    tint_ = c;
    if (auto* mc = movieClip()) mc->SetColor(c);
}

Component* Loader::component() const { return dynamic_cast<Component*>(content_.get()); }
MovieClip* Loader::movieClip() const { return dynamic_cast<MovieClip*>(content_.get()); }

void Loader::ClearAnimationFrames() {
    if (auto* mc = movieClip()) mc->ClearFrames();
}

bool Loader::playing() const {
    auto* mc = movieClip();
    return mc && mc->playing();
}

// Without a movie clip the request is dropped; the loader does not keep it for a clip loaded
// later.
void Loader::SetPlaying(bool p) {
    if (auto* mc = movieClip()) mc->SetPlaying(p);
}

int Loader::frame() const {
    auto* mc = movieClip();
    return mc ? mc->frame() : 0;
}

void Loader::SetFrame(int f) {
    if (auto* mc = movieClip()) mc->SetFrame(f);
}

// Content is cleared here rather than in the destructor, where a call to FreeExternal would no
// longer reach a derived class's override.
void Loader::Dispose() {
    if (disposed()) return;
    ClearContent();
    Component::Dispose();
}

void Loader::Draw(const DrawState& s) {
    const eng::Rect& r = contentRect_;
    bool crop = r.x < 0 || r.y < 0 || r.x + r.w > width() || r.y + r.h > height();
    if (crop) s.batch->PushClip(StageBounds(s.m, width(), height()));
    if (sprite_) {
        s.batch->DrawSprite(*sprite_, s.m, r.x, r.y, r.w, r.h, tint_, s.alpha);
    } else if (eng::Texture* tex = texture_.texture.get(); tex && tex->valid() && tex->width() > 0 && tex->height() > 0) {
        // The region, cut to the texture; the part inside keeps its place.
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        eng::Rect src = texture_.rect.w > 0 && texture_.rect.h > 0 ? texture_.rect : eng::Rect{0, 0, tw, th};
        float sx0 = std::max(src.x, 0.f), sy0 = std::max(src.y, 0.f);
        float sx1 = std::min(src.x + src.w, tw), sy1 = std::min(src.y + src.h, th);
        if (sx1 > sx0 && sy1 > sy0 && r.w > 0 && r.h > 0) {
            // The scale comes from the uncut region. With a texture 100 wide, a region at x = 80
            // of width 40 and r.w = 80, kx is 2: only 80 to 100 exists, so 40 pixels are drawn
            // from r.x and the other 40 stay blank.
            float kx = r.w / src.w, ky = r.h / src.h;
            if (SDL_Texture* st = tex->GetSdlTexture(s.batch->renderer()))
                s.batch->Quad(st, s.m, r.x + (sx0 - src.x) * kx, r.y + (sy0 - src.y) * ky, (sx1 - sx0) * kx,
                              (sy1 - sy0) * ky, sx0 / tw, sy0 / th, sx1 / tw, sy1 / th, ToSdl(tint_, s.alpha));
        }
    }
    DrawChildren(s);
    if (crop) s.batch->PopClip();
}

Object* Loader::HitTest(eng::Vec2 p, const Affine& m) { return Component::HitTest(p, m); }

// Missing keys keep the present values. The fields are written directly, not through setters, so
// no layout runs for each of them.
void Loader::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    if (auto f = j.find("fill"); f != j.end() && f->is_string()) {
        std::string s = f->get<std::string>();
        fill_ = s == "scale" || s == "scaleFit" ? LoaderFill::Scale
                : s == "scaleNoBorder" || s == "scaleFill" ? LoaderFill::ScaleNoBorder
                : s == "scaleFree" ? LoaderFill::ScaleFree
                                   : LoaderFill::None;
    }
    if (auto a = j.find("align"); a != j.end() && a->is_string()) {
        std::string s = a->get<std::string>();
        align_ = s == "center" ? Align::Center : s == "right" ? Align::Right : Align::Left;
    }
    if (auto a = j.find("valign"); a != j.end() && a->is_string()) {
        std::string s = a->get<std::string>();
        valign_ = s == "middle" ? VAlign::Middle : s == "bottom" ? VAlign::Bottom : VAlign::Top;
    }
    if (auto a = j.find("autoSize"); a != j.end() && a->is_boolean()) autoSize_ = a->get<bool>();
    if (auto c = j.find("color"); c != j.end()) tint_ = design::ParseColor(*c, tint_);
    // The tint must be read before this call, because the base takes color() as the fallback of a
    // color page rule.
    Object::SetupFromChild(j, ctx);
    // A string without "://" that names no item of the package is passed on unchanged and ends in
    // LoadExternal.
    if (auto u = j.find("url"); u != j.end() && u->is_string()) {
        std::string url = u->get<std::string>();
        // An item name of the same package stands for its URL.
        if (!url.empty() && url.find("://") == std::string::npos && ctx.package && ctx.package->HasItem(url))
            url = ctx.package->GetItemURL(url);
        SetURL(url);
    }
    UpdateLayout();
}

}  // namespace ui
