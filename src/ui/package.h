#pragma once
// UI packages in the program's own format, and the package registry.
//
// Files: resources/UI/<Name>.json (the package) and, beside it, one PNG per
// atlas, <Name>@<atlas>.png (normally <Name>@atlas0.png). Packages are added
// by path without extension ("UI/EventEditor", relative to the resources
// root, or an absolute path). A resource loader given to Add() is asked for
// each atlas by "<path>@<atlas>" ("UI/RunUI@atlas0") and its answer replaces
// the file; a null answer leaves the sprites empty and the package still loads.
//
// Schema (one JSON object; unknown keys are kept in each item's `def` for
// the kinds that read them):
//
// {
//   "name": "EventEditor",            package name
//   "id": "glvlvwg8",                 8 characters; item URL = "ui://" + id + item id
//   "atlases": ["atlas0"],
//   "sprites": { "<name>": {"atlas": "atlas0", "rect": [x, y, w, h],
//                           "slice": [left, top, right, bottom]} },   slice optional (nine-slice)
//   "styles":  { "<name>": {text format keys, see below} },
//   "items": [ item, ... ]
// }
//
// item:
//   "id"        5-7 of [0-9a-z], unique in the package
//   "name"      unique in the package
//   "kind"      component | button | image | combobox | progressbar | slider | movieclip
//   "size"      [w, h]
//   "opaque"    bool: the empty area catches touches (default: true when there is a background)
//   "clip"      bool: children are clipped to the item's area
//   "background" {"sprite": name} or {"color": "#RRGGBB" | "#AARRGGBB"}, optional
//               "byPage": {"controller": "button", "<page>": sprite name, ...}
//               "pressed": sprite name shown while a button is held down (or a check
//               button is selected), for buttons without a state controller
//               decoration drawn under the children, not a child
//   "controllers" [ {"name": "c1", "pages": ["a", "b"] | count, "selected": 0} ]
//   "children"  [ child, ... ]  array order = display-list order = draw order
//   "transitions" [ {"name": "t0", "autoPlay": bool, "autoPlayTimes": n, "autoPlayDelay": s,
//                    "items": [ {"target": child name, "type": "xy"|"size"|"alpha"|"scale"|
//                                "rotation"|"visible"|"color", "time": s, "duration": s,
//                                "ease": "linear"|"quadOut"|"bounceOut", "start": v, "end": v} ]} ]
//   kind extras:
//     button:   "mode": "common"|"check"|"radio", "title", "icon", "sound": bool,
//               "selected": bool, "related": {"controller", "page"},
//               "onClick": {"setPage": [controller, page]}  (controllers of the parent)
//               state controller "button" with pages up, down, over, selectedOver
//     combobox: "items": [texts], "values": [texts] (default: the texts), "dropdown": item name
//               (a component holding a list named "list"), "visibleItemCount"; an item child
//               may give its own "items" and "values"
//     progressbar, slider: "min", "max", "value"; children "bar", "grip"
//     movieclip: "frames": [sprite names], "interval": s, "loop": bool
//     image:    "sprite": sprite name
//
// child (common keys):
//   "type"      graph | image | text | richtext | input | list | loader | group | item
//   "name", "xy": [x, y], "size": [w, h], "pivot": [px, py], "anchor": bool (pivot is the
//   anchor of xy), "scale": [sx, sy], "rotation": degrees, "alpha", "visible", "touchable",
//   "sortingOrder", "group": name of a group sibling, "text", "icon",
//   "rules": {
//     "display":  {"controller": "c1", "pages": [1, 2]},            shown on those pages only
//     "xy":       {"controller": "c1", "values": {"0": [x, y], "3": [x, y]}},
//     "size":     {"controller": "c1", "values": {"1": [w, h]}},
//     "look":     {"controller": "c1", "values": {"1": {"alpha": a, "touchable": bool}}},
//     "text":     {"controller": "c1", "values": {"1": "text"}},
//     "color":    {"controller": "c1", "values": {"1": "#RRGGBB"}}
//   }           controllers of the item that declares the child; pages without a value
//               take the design value
// child kinds:
//   graph:     "fill": colour, "line": width, "lineColor": colour, or "sprite": name (drawn
//              over the area, nine-sliced, instead of fill and line)
//   image:     "sprite": name, "color": tint
//   text, richtext, input: "style": style name, then inline "font", "size", "color", "bold",
//              "align": left|center|right, "valign": top|middle|bottom, "leading",
//              "autoSize": none|both|height|shrink, "singleLine" (or "wrap", its opposite),
//              "stroke", "strokeColor", "clip" (default true: text past the box is cut off),
//              "scroll": none|vertical|horizontal|both (a drag moves text larger than the box);
//              input also "prompt", "promptColor" (also read from the style), "multiline"
//              (scrolls vertically unless "scroll" says otherwise), "maxLength" (UTF-16 units),
//              "keyboard", "editable", "frame": {"sprite", "focus": sprite while focused,
//              "margin": [l, t, r, b] outside the input's box}
//   list:      "defaultItem": item name, "layout": column|row ("flow" lays out as a column),
//              "gap", "scroll": vertical|horizontal|none or bool, "clip" (default true),
//              "selection": none|single, "virtual": bool,
//              "items": [{"title": "...", "name", "icon"}, ...] static rows of the default item
//   loader:    "url" (a URL, or an item name of the package), "fill": none | scale (fit
//              inside, keeping the aspect; also "scaleFit") | scaleFill (cover, cropped;
//              also "scaleNoBorder") | scaleFree (stretched), "align": left|center|right,
//              "valign": top|middle|bottom, "autoSize": bool, "color": tint
//   group:     nothing more
//   item:      "ref": item name in the same package (resolved to its URL when loading);
//              button extras above may also be given here and override the item's
//
// Colours are "#RRGGBB" or "#AARRGGBB".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/sprite.h"

namespace eng {
class Texture;
}

namespace ui {

class Object;
class Package;
struct ItemDesign;

struct PackageItem : std::enable_shared_from_this<PackageItem> {
    Package* owner = nullptr;  // empty once the package is removed
    std::string id, name, kind, url;
    float width = 0, height = 0;
    std::shared_ptr<const Sprite> sprite;  // image items
    nlohmann::json def;                    // the item as designed
    // `def` read once when the package is added (design.h); objects are built from it.
    std::shared_ptr<const ItemDesign> design;
};

class Package {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    const std::string& path() const { return path_; }

    const PackageItem* GetItem(const std::string& name) const;
    const PackageItem* GetItemById(const std::string& id) const;
    bool HasItem(const std::string& name) const { return GetItem(name) != nullptr; }
    std::string GetItemURL(const std::string& name) const;  // "" when absent
    const std::vector<std::shared_ptr<PackageItem>>& items() const { return items_; }

    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const;
    const nlohmann::json* GetStyle(const std::string& name) const;
    std::shared_ptr<eng::Texture> atlas(const std::string& id) const;

private:
    friend class Packages;
    std::string name_, id_, path_;
    std::map<std::string, std::shared_ptr<eng::Texture>> atlases_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::map<std::string, nlohmann::json> styles_;
    std::vector<std::shared_ptr<PackageItem>> items_;
    std::map<std::string, PackageItem*> byName_, byId_;
};

class Packages {
public:
    // Asked for "<path>@<atlas>"; the answer replaces the atlas file.
    using ResourceLoader = std::function<std::shared_ptr<eng::Texture>(const std::string& name)>;

    // Adds a package from "<path>.json"; nothing (and a logged error) when the
    // file is missing or malformed. A package of the same name already added
    // is returned as it is.
    static Package* Add(const std::string& path, ResourceLoader loader = {});
    // Adds from JSON text (atlases are looked up beside `path`).
    static Package* AddFromText(const std::string& text, const std::string& path, ResourceLoader loader = {},
                                std::string* error = nullptr);
    static Package* Get(const std::string& name);
    static Package* GetById(const std::string& id);
    // Removal keeps factory registrations; objects already built keep their sprites.
    static bool Remove(const std::string& name);
    static void RemoveAll();

    static std::string GetItemURL(const std::string& package, const std::string& item);
    static const PackageItem* GetItemByURL(const std::string& url);

    // Builds an object from an item through the object factory; nullptr when
    // the package or item is absent or the build failed (logged).
    static Object* CreateObject(const std::string& package, const std::string& item);
    static Object* CreateObjectFromURL(const std::string& url);

private:
    static Package* Parse(const std::string& text, const std::string& path, ResourceLoader& loader, std::string& error);
};

}  // namespace ui
