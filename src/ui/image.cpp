/*
 * Shows one sprite stretched over the object and tinted. A direct call, an icon URL, a package
 * item and a child design all end in SetSprite, whose resize flag decides whether the sprite's own
 * size replaces the object's.
 */
#include "ui/image.h"

#include "ui/design.h"
#include "ui/package.h"
#include "ui/render.h"

namespace ui {

void Image::SetSprite(std::shared_ptr<const Sprite> s, bool resize) {
    sprite_ = std::move(s);
    if (resize && sprite_) SetSize(static_cast<float>(sprite_->rect.w), static_cast<float>(sprite_->rect.h));
}

void Image::SetIcon(const std::string& url) {
    // The URL is kept even when no item matches; the sprite is then cleared.
    iconURL_ = url;
    const PackageItem* item = Packages::GetItemByURL(url);
    SetSprite(item ? item->sprite : nullptr, false);
}

void Image::Draw(const DrawState& s) {
    if (sprite_) s.batch->DrawSprite(*sprite_, s.m, 0, 0, width(), height(), tint_, s.alpha);
}

void Image::SetupFromItem(const PackageItem& item, BuildContext&) {
    SetSize(item.width, item.height);
    SetSprite(item.sprite, item.width <= 0 || item.height <= 0);
}

void Image::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    std::unique_ptr<ChildDesign> scratch;
    const ChildDesign& d = design::DesignOf(j, ctx, scratch);
    if (d.hasSprite) SetSprite(d.sprite, !d.sizeKey);
    if (d.color) tint_ = *d.color;
    Object::SetupFromChild(j, ctx);
}

}  // namespace ui
