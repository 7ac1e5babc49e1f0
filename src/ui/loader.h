#pragma once
// A loader shows what a URL names: a package URL ("ui://...") shows the
// item: an image, a movie clip or a component built through the factory.
// Any other URL goes to the external-load hook, which the program's loader
// class (installed with ObjectFactory::SetLoaderClass) overrides; it shows
// the result with SetTexture or reports failure with OnExternalLoadFailed.
// A texture, or a region of one, may also be set directly.
//
// The content is placed by the fill mode (none, scale to fit keeping the
// aspect, scale to fill keeping the aspect and cropping, stretch) and the
// alignment; with autoSize the loader takes the content's size instead.
// Changing the URL frees the previous content first (external content
// through the external-free hook).
#include <memory>
#include <string>

#include "engine/math.h"
#include "ui/component.h"
#include "ui/text.h"

namespace eng {
class Texture;
}

namespace ui {

class MovieClip;
class Image;

// A texture and a source rectangle in its pixels (top-left origin).
struct TextureRegion {
    std::shared_ptr<eng::Texture> texture;
    eng::Rect rect;  // empty: the whole texture

    bool empty() const { return !texture; }
    float width() const;
    float height() const;
};

enum class LoaderFill { None, Scale, ScaleNoBorder, ScaleFree };

class Loader : public Component {
public:
    Loader();
    ~Loader() override;

    const std::string& url() const { return url_; }
    void SetURL(const std::string& url);
    std::string icon() const override { return url_; }
    void SetIcon(const std::string& url) override { SetURL(url); }

    // Shows a texture (nullptr clears), or a region of one; the URL is kept.
    void SetTexture(std::shared_ptr<eng::Texture> tex);
    void SetTexture(std::shared_ptr<eng::Texture> tex, const eng::Rect& region);
    void SetTexture(const TextureRegion& region);
    const TextureRegion& texture() const { return texture_; }

    LoaderFill fill() const { return fill_; }
    void SetFill(LoaderFill f);
    Align align() const { return align_; }
    VAlign verticalAlign() const { return valign_; }
    void SetAlign(Align a);
    void SetVerticalAlign(VAlign v);
    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    bool HasColor() const override { return true; }
    eng::Color color() const override { return tint_; }
    void SetColor(eng::Color c) override;

    // The shown object of a package URL (image, movie clip or component).
    Object* content() const { return content_.get(); }
    Component* component() const;
    MovieClip* movieClip() const;
    // Ends the animation of a movie clip content (its frames go).
    void ClearAnimationFrames();
    bool playing() const;
    void SetPlaying(bool p);
    int frame() const;
    void SetFrame(int f);

    // The last load failed; the error sign (LoaderConfig::errorSign) shows.
    bool error() const { return error_; }

    // Where the content is drawn, in local coordinates.
    eng::Rect contentRect() const { return contentRect_; }
    // Size of what is shown before fitting (0 when nothing).
    eng::Vec2 sourceSize() const;

    void Dispose() override;
    void Draw(const DrawState& s) override;
    Object* HitTest(eng::Vec2 stagePoint, const Affine& m) override;
    bool HitsOwnArea() const override { return true; }
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;

protected:
    // A non-package URL was set: load it (the base shows nothing).
    virtual void LoadExternal();
    // External content is no longer shown: let it go (the base forgets it).
    virtual void FreeExternal(TextureRegion& tex);
    // Results of an external load.
    void OnExternalLoadSuccess(const TextureRegion& tex);
    void OnExternalLoadFailed();
    // Shows a package item (a placeholder, a fallback) while the URL stays.
    // False when there is no such item.
    bool ShowPackageItem(const std::string& itemUrl);

    void OnSizeChanged() override;

private:
    void LoadContent();
    void ClearContent();
    void SetErrorState(bool on);
    void UpdateLayout();

    std::string url_;
    TextureRegion texture_;
    Handle<Object> content_;
    Handle<Object> errorSign_;
    std::shared_ptr<const Sprite> sprite_;  // an image item shown directly
    LoaderFill fill_ = LoaderFill::None;
    Align align_ = Align::Left;
    VAlign valign_ = VAlign::Top;
    bool autoSize_ = false;
    bool error_ = false;
    bool updatingSize_ = false;
    eng::Color tint_{1, 1, 1, 1};
    eng::Rect contentRect_;
};

struct LoaderConfig {
    // Item URL shown by a loader in its error state ("" = nothing).
    static inline std::string errorSign;
};

}  // namespace ui
