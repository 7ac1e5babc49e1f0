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

// One picture command's values, read from its twelve numbers.
struct PhotoArgs {
    int op = 0;  // 0 show, 1 animate, 2 hide, other: nothing
    int id = 0;
    float x = 0, y = 0;
    float sx = 100, sy = 100;  // percent
    int pivotIndex = 0;
    eng::Vec2 pivot{0, 0};
    int frames = 0;
    float rotation = 0;  // degrees

    // Variables stand in for the position, the scales and the rotation where
    // the command's flags say so; `variable` reads one by id (an unknown id
    // reads 0). Missing numbers read 0.
    static PhotoArgs Read(const std::vector<int>& parm, const std::function<int(int)>& variable);
};

// Anchor index 0..8 (0 top left, 4 centre, 8 bottom right); others are the
// top left.
eng::Vec2 PicturePivot(int index);

class PictureLayer {
public:
    PictureLayer();
    ~PictureLayer();
    PictureLayer(const PictureLayer&) = delete;
    PictureLayer& operator=(const PictureLayer&) = delete;

    // The component the pictures go on (the HUD view); none clears them.
    void SetHost(ui::Component* host);
    ui::Component* host() const { return host_.get(); }

    // Scales in percent, rotation in degrees (counter-clockwise on screen).
    void ShowImage(int id, const std::shared_ptr<eng::Texture>& texture, float x, float y, float sx, float sy,
                   eng::Vec2 pivot, float rotation);
    // Nothing for a number never shown.
    void AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot, float rotation);
    void HideImage(int id);
    // Removes every picture (a new play).
    void Clear();

    // Runs a picture command: texture names are resolved in the project's
    // picture folder (never outside it); `frameTime` converts its frames.
    void Run(const std::vector<int>& parm, const std::string& path, const std::function<int(int)>& variable,
             float frameTime);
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
