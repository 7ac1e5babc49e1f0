#pragma once
// The merging tool ("融合工具"): up to 16 single pictures, four walking frames
// for each of the four facings, composed into the 4 x 4 sheet characters use
// and written as a PNG under "Painting/Char/", where the character picker
// offers it. Missing frames are filled from their neighbours; a missing left
// or right frame is the other side's mirrored. Opened from the settings list
// and in place of the painting tool reached from an event page's character
// picker.
#include <array>
#include <memory>
#include <string>

#include "map_editor/paint/MergeSheet.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_MergePanel;
}
namespace eng {
class Texture;
}

class MergeUIController : public BaseController {
public:
    static constexpr const char* kTitle = "融合工具";
    static constexpr const char* kAutoFilled = "触发机关";
    static constexpr const char* kBadSize = "宽和高须为4到2048的整数";
    static constexpr const char* kSaveFailed = "保存失败";
    // The size page starts at the size of the template's character sheets.
    static constexpr int kDefaultWidth = 128;
    static constexpr int kDefaultHeight = 192;

    EventEditor::UI_MergePanel* view() const;

    int select = 0;
    std::array<std::shared_ptr<eng::Texture>, merge::kSlots> TexList{};
    std::string mergeName;

    // A tap on slot i: asks the device's picker for its picture.
    void PickSlot(int i);
    // The picker's answer for the selected slot ("" for none).
    void OnPicked(const std::string& path);
    // Puts a picture into slot k (the old one is released).
    void SetSlot(int k, std::shared_ptr<eng::Texture> tex);
    // The file written by the last merge, "" when none was.
    const std::string& lastWritten() const { return lastWritten_; }

    void ClickReturn() override;
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnDispose() override;

private:
    void LoadInto(int k, const std::string& path);
    void RenderSlot(int k);
    void PlaceSlots();
    std::string lastWritten_;
};
