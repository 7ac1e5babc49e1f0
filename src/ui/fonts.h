#pragma once
// Fonts by family name through fontconfig. The family the designs name may
// not be installed: then the CJK stand-in (WenQuanYi Micro Hei) is used, so
// Chinese text always renders.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace ui {

struct FontFace {
    std::string file;
    int index = 0;
    std::string family;  // what fontconfig found
};

class Fonts {
public:
    static constexpr const char* kStandIn = "WenQuanYi Micro Hei";

    // The face for a family ("" or "default" = the toolkit's default font).
    static const FontFace& Resolve(const std::string& family);
    // An open font of that face, pixel size and weight; nullptr when no font
    // can be found at all. Kept open for the whole run.
    static TTF_Font* Get(const std::string& family, int size, bool bold);
};

}  // namespace ui
