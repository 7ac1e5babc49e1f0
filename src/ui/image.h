#pragma once
// An atlas sprite stretched over the object's area (nine-slice when the
// sprite has insets), tinted by a colour.
#include <memory>

#include "ui/object.h"
#include "ui/sprite.h"

namespace ui {

class Image : public Object {
public:
    void SetSprite(std::shared_ptr<const Sprite> s, bool resize = false);
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }

    bool HasColor() const override { return true; }
    eng::Color color() const override { return tint_; }
    void SetColor(eng::Color c) override { tint_ = c; }

    // The icon of an image is the URL of an image item of a package.
    std::string icon() const override { return iconURL_; }
    void SetIcon(const std::string& url) override;

    void Draw(const DrawState& s) override;
    void SetupFromItem(const PackageItem& item, BuildContext& ctx) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    eng::Color tint_{1, 1, 1, 1};
    std::string iconURL_;
};

}  // namespace ui
