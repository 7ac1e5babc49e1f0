#pragma once
// Designs in a ready form: every item of a package and every child entry of
// an item, read from the package JSON once when the package is added, so
// building an object copies values and looks nothing up by name. Each field
// says whether the design gives it; what it does not give keeps the value the
// object already has.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "ui/object.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace ui {

class Package;
struct PackageItem;

// The text keys of a style and of an entry, later keys over earlier ones.
struct FormatPatch {
    std::optional<std::string> font;
    std::optional<int> size;
    std::optional<eng::Color> color;
    std::optional<bool> bold;
    std::optional<Align> align;
    std::optional<VAlign> valign;
    std::optional<int> leading, stroke;
    std::optional<eng::Color> strokeColor;
    std::optional<AutoSize> autoSize;
    std::optional<bool> singleLine;

    // Adds the keys the object gives.
    void Read(const nlohmann::json& j);
    void ApplyTo(TextFormat& f, AutoSize& as, bool& single) const;
};

// A background colour, sprite, or sprite by page of a controller.
struct BackgroundDesign {
    std::optional<eng::Color> color;
    std::shared_ptr<const Sprite> sprite;
    std::string pageController;
    std::map<int, std::shared_ptr<const Sprite>> byPage;
    std::shared_ptr<const Sprite> pressed;  // shown while a plain button is held
};

// The button keys of an item or of an instance placed in another item.
struct ButtonDesign {
    enum class Mode { Common, Check, Radio };
    std::optional<Mode> mode;
    std::optional<bool> sound, selected;
    bool hasRelated = false;
    std::string relatedController;
    int relatedPage = -1;
    bool hasClickPage = false;
    std::string clickController;
    int clickPage = 0;
    std::optional<std::string> title;
    std::optional<eng::Color> titleColor;
};

struct ChildDesign {
    // Child types, and the item kinds that may also be child types.
    enum class Type : uint8_t {
        Graph, Image, Text, RichText, Input, List, Loader, Group, Item, Component,
        Button, ComboBox, ProgressBar, Slider, MovieClip, Other
    };
    Type type = Type::Other;
    std::string typeName;                  // as written
    const nlohmann::json* json = nullptr;  // the entry, for kinds that read keys of their own
    const PackageItem* ref = nullptr;      // type item: the placed item, null when missing
    std::string refName;

    std::optional<std::string> name;
    std::optional<eng::Vec2> size, pivot, xy, scale;
    bool sizeKey = false;  // "size" is written, even if malformed
    bool anchor = false;
    std::optional<float> rotation, alpha;
    std::optional<bool> visible, touchable;
    std::optional<int> sortingOrder;
    std::optional<std::string> group, text, icon;
    // Page rules without their fallbacks, which are the object's own values
    // once the design is applied.
    std::shared_ptr<const PageRules> rules;

    // graph
    std::optional<eng::Color> fill, lineColor;
    std::optional<int> line;
    // image
    bool hasSprite = false;
    std::shared_ptr<const Sprite> sprite;
    std::optional<eng::Color> color;
    // texts: the style, then the entry's own keys
    FormatPatch format;
    std::optional<bool> textClip;            // "clip"
    std::optional<std::string> textScroll;   // "scroll": none, vertical, horizontal, both
    // components and button instances
    std::optional<BackgroundDesign> background;
    ButtonDesign button;
};

struct ControllerDesign {
    std::string name;
    std::vector<std::string> pages;
    int selected = 0;
};

struct ItemDesign {
    ChildDesign::Type kind = ChildDesign::Type::Component;
    std::optional<BackgroundDesign> background;
    std::optional<bool> opaque, clip;
    std::vector<ControllerDesign> controllers;
    std::vector<ChildDesign> children;
    std::vector<const nlohmann::json*> transitions;
    ButtonDesign button;
    std::optional<std::string> icon;
    // The factory's class for the item, as found at registration generation
    // `creatorGen` (null: the kind's class).
    mutable uint64_t creatorGen = 0;
    mutable const void* creator = nullptr;
};

namespace design {
// The type of a child entry or the kind of an item, from its name.
ChildDesign::Type TypeOf(const std::string& name);
// Reads an entry; `pkg` resolves sprites, styles and placed items (may be null).
ChildDesign ReadChild(const nlohmann::json& j, const Package* pkg);
// Reads an item of its package; the package's items must all be known.
std::shared_ptr<ItemDesign> ReadItem(const nlohmann::json& def, const Package* pkg);
ButtonDesign ReadButton(const nlohmann::json& j);
BackgroundDesign ReadBackground(const nlohmann::json& j, const Package* pkg);
// The ready form of the entry being set up: the build's own when it is for
// this entry, else read into `scratch`.
const ChildDesign& DesignOf(const nlohmann::json& j, const BuildContext& ctx, std::unique_ptr<ChildDesign>& scratch);
}  // namespace design

}  // namespace ui
