/*
 * Composes up to one picture per cell into a four-by-four sheet on a DrawManager canvas, and
 * parses the side length and first file's path. Compose notes which pictures are usable, then asks
 * SourceOf which one fills each cell, so empty cells may borrow another's picture.
 */
#include "map_editor/paint/MergeSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/texture.h"
#include "map_editor/paint/ClipTransform.h"
#include "map_editor/paint/DrawManager.h"
#include "shell/ui/FieldRead.h"

namespace merge {

namespace {
CellSource Find(const std::array<bool, kSlots>& filled, int k, bool mirrorAllowed) {
    for (;;) {
        if (filled[static_cast<size_t>(k)]) return {k, false};
        if (k % 4 == 2) {
            k -= 2;
            mirrorAllowed = true;
            continue;
        }
        const int row = k / 4;
        if (!mirrorAllowed || row == 0 || row == 3) return {};
        // Passing false stops rows 1 and 2 from sending the search back and forth forever. With
        // only slot 8 filled, cell 6 tries 4, then 8, and gets slot 8 mirrored.
        const CellSource other = Find(filled, row == 1 ? k + 4 : k - 4, false);
        if (other.slot < 0) return {};
        return {other.slot, true};
    }
}
}  // namespace

CellSource SourceOf(const std::array<bool, kSlots>& filled, int cell) {
    if (cell < 0 || cell >= kSlots) return {};
    return Find(filled, cell, true);
}

std::optional<int> ReadSide(std::string_view text) {
    const std::optional<int> v = FieldRead::Whole(text);
    if (!v || *v < kMinSide || *v > kMaxSide) return std::nullopt;
    return v;
}

SlotZeroPick ReadSlotZero(const std::string& path, const std::string& stamp) {
    SlotZeroPick p;
    // The path's own bytes: the endings are ASCII, and a tag cut out of a
    // wider character never equals "D1".
    if (path.size() >= 6) {
        // For "ab_D1.png" the tag is "D1" and the prefix "ab_".
        p.tag = path.substr(path.size() - 6, 2);
        p.prefix = path.substr(0, path.size() - 6);
    }
    const std::string name = std::filesystem::path(path).filename().string();
    p.mergeName = clip::DropLast(name, 6).value_or(stamp);
    return p;
}

void Compose(DrawManager& canvas, int W, int H, const std::array<const eng::Texture*, kSlots>& pictures) {
    canvas.Init(W, H);
    std::array<bool, kSlots> filled{};
    for (int i = 0; i < kSlots; ++i) {
        const eng::Texture* t = pictures[static_cast<size_t>(i)];
        filled[static_cast<size_t>(i)] = t && t->valid() && t->width() > 0 && t->height() > 0;
    }
    const double cw = W / 4.0, ch = H / 4.0;
    for (int i = 0; i < kSlots; ++i) {
        const CellSource src = SourceOf(filled, i);
        // A non-negative slot is always a filled one, so the pointer below is non-null.
        if (src.slot < 0) continue;
        const eng::Texture& pic = *pictures[static_cast<size_t>(src.slot)];
        // Row 0 gets the largest y: on a 400 by 400 sheet, cell 0 is centred at (50, 350).
        const double x = std::floor(cw / 2 + cw * (i % 4)), y = std::floor(ch / 2 + ch * (3 - i / 4));
        // The smaller ratio keeps the whole picture inside its cell, undistorted.
        const double s = std::min(cw / pic.width(), ch / pic.height());
        const float fs = static_cast<float>(s);
        canvas.DrawBrush(static_cast<float>(x), static_cast<float>(y), pic, eng::Color{1, 1, 1, 1},
                         src.mirrored ? -fs : fs, fs);
    }
}

}  // namespace merge
