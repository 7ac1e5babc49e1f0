#pragma once
// The clipping tool's arithmetic, apart from its screen: reading the typed
// scale, the size the screen shows, the exact output size, the transform of
// a picture (scaled by percent per axis, a negative percent mirroring that
// axis, then turned clockwise), and free output names.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Texture;
}

namespace clip {

// The angles the tool offers, in degrees clockwise.
inline constexpr int kAngles[] = {0, 90, 180, 270};
// Tileset re-laying: strips of this width, rows of this height, and the
// tallest tileset the editor takes.
inline constexpr int kTilesetWidth = 256;
inline constexpr int kTileSide = 32;
inline constexpr int kMaxTilesetHeight = 2048;
// Pictures larger than this on a side are shrunk on loading.
inline constexpr int kMaxPictureSide = 4096;

// A typed scale: the number with its fraction dropped (toward zero), then
// kept within -100..100 with 0 turned into 1; text that is no number keeps
// `previous`.
int ReadScale(std::string_view text, int previous);

// What the size display shows for a picture of w x h pixels (the angle is
// not considered): |scalex * w / 100| by |scaley * h / 100|, or in tileset
// mode 256 by ceil(h / 32) * ceil(w / 256) * 32.
struct ShownSize {
    double width = 0;
    double height = 0;
};
ShownSize SizeShown(int w, int h, int scalex, int scaley, bool tileset);
// A shown number in the invariant format: "64", "64.5".
std::string SizeText(double v);

// The size of the transformed picture: |w * scalex / 100| by
// |h * scaley / 100| truncated to whole pixels, swapped for 90 and 270
// degrees, and at least one pixel a side.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
Size OutputSize(int w, int h, int scalex, int scaley, int angle);

// A new texture holding the picture scaled, mirrored and turned clockwise by
// `angle` degrees; sampled bilinearly (premultiplied, so transparent pixels
// leave no fringe). Nothing for an empty picture.
std::shared_ptr<eng::Texture> Transform(const eng::Texture& src, int scalex, int scaley, int angle);

// The picture shrunk so that neither side exceeds `maxSide` (aspect kept),
// or nothing when it already fits.
std::shared_ptr<eng::Texture> FitWithin(const eng::Texture& src, int maxSide);

// folder + base + ".png", or, when that file exists, base followed by 1, 2,
// 3 ... until the name is free.
std::string FreePngPath(const std::string& folder, const std::string& base);

// The output's base name for a picked file: its file name without the last
// four characters (the extension with the dot, for three-letter ones);
// `stamp` when nothing would be left.
std::string BaseNameOf(const std::string& path, const std::string& stamp);

// The local time as "yyyyMMddHHmmss".
std::string LocalStamp();

// The last `n` characters (UTF-16 units, as the texts count them) dropped;
// nothing when the text is not longer than that.
std::optional<std::string> DropLast(const std::string& text, size_t n);

}  // namespace clip
