#pragma once
// The pictures of a running game: images laid over the map by number, as the
// HUD's topmost children, so they cover the panes and the hero info too (the
// map screen lets nothing else above them). A picture is shown (made or
// reused, and brought to the front), animated (a linear move to a new
// position, scale and rotation; the anchor changes at once) or hidden.
// Pictures are never saved; a new play clears them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/tween.h"
#include "ui/object.h"

namespace eng {
class Texture;
}
namespace ui {
class Component;
class Loader;
}  // namespace ui

class PictureLayer {
public:
    PictureLayer();
    ~PictureLayer();
    PictureLayer(const PictureLayer&) = delete;
    PictureLayer& operator=(const PictureLayer&) = delete;

    // The component the pictures go on (the HUD view); none clears them.
    void SetHost(ui::Component* host);
    ui::Component* host() const { return host_.get(); }

    // Position in the host's coordinates, scales in percent, rotation in degrees.
    void ShowImage(int id, const std::shared_ptr<eng::Texture>& texture, float x, float y, float sx, float sy,
                   eng::Vec2 pivot, float rotation);
    // Nothing for a number never shown.
    void AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot, float rotation);
    void HideImage(int id);
    // Removes every picture (a new play).
    void Clear();

    // The same with an image of the project's picture folder (never outside
    // it); a missing image shows an empty picture of that number.
    void ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pivot,
                   float rotation);
    // The picture folder's texture of a name; none for a bad or missing name.
    static std::shared_ptr<eng::Texture> LoadPicture(const std::string& path);

    // The shown picture of a number (none when hidden or never shown).
    ui::Loader* Find(int id) const;
    bool animating(int id) const;

private:
    struct Entry {
        ui::Handle<ui::Loader> loader;
        eng::ValueTweenRef tween;
        std::shared_ptr<int> life;  // the tween's owner
    };
    Entry* Get(int id);

    ui::Handle<ui::Component> host_;
    std::map<int, Entry> pictures_;
};
