#pragma once
// The merging tool's rules, apart from its screen: the 16 slots of a 4 x 4
// character sheet (rows facing down, left, right and up; four walking frames
// each), which picture each cell takes when some are missing, the sheet size
// typed by the user, the names taken from a picked file, and composing the
// sheet on a canvas.
#include <array>
#include <optional>
#include <string>
#include <string_view>

class DrawManager;
namespace eng {
class Texture;
}

namespace merge {

inline constexpr int kSlots = 16;
// The file-name ending of each slot.
inline constexpr std::array<const char*, kSlots> kExtList = {
    "D1.png", "D2.png", "D3.png", "D4.png", "L1.png", "L2.png", "L3.png", "L4.png",
    "R1.png", "R2.png", "R3.png", "R4.png", "U1.png", "U2.png", "U3.png", "U4.png"};
// A picked file of slot 0 ending in this tag fills every slot that has a
// sibling file with the slot's ending.
inline constexpr const char* kAutoFillTag = "D1";
// The sheet's sides, in pixels.
inline constexpr int kMinSide = 4;
inline constexpr int kMaxSide = 2048;

// The picture a cell uses: a slot, drawn mirrored left to right or not;
// slot -1 when the cell stays empty. A missing third frame repeats the first
// of its row; a missing frame of the left or right row is the other side's
// same frame mirrored; the down and up rows are never mirrored.
struct CellSource {
    int slot = -1;
    bool mirrored = false;
    bool operator==(const CellSource&) const = default;
};
CellSource SourceOf(const std::array<bool, kSlots>& filled, int cell);

// A typed sheet side: a whole number from 4 to 2048, else nothing.
std::optional<int> ReadSide(std::string_view text);

// What a pick into slot 0 says: the two characters before the last four of
// the path, the output name (the file name without its last six characters,
// or `stamp` when nothing would be left) and the sibling prefix (the path
// without its last six characters).
struct SlotZeroPick {
    std::string tag;
    std::string mergeName;
    std::string prefix;
};
SlotZeroPick ReadSlotZero(const std::string& path, const std::string& stamp);

// Clears the canvas to W x H transparent and stamps each cell's picture into
// it, fitted to the cell keeping its aspect and centred.
void Compose(DrawManager& canvas, int W, int H, const std::array<const eng::Texture*, kSlots>& pictures);

}  // namespace merge
