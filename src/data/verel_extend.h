#pragma once
// The map-file and common-event reader: builds records field by field from
// the text, scalars through their text form (Codec::Verel), each command row
// as the class its "type" names, and converts the six older command formats
// on the spot. Stateless and reentrant (the publishing copy thread uses it);
// it reads no global setting.
#include <string_view>

#include "data/commands/commands.h"
#include "data/core/codec.h"

struct MapInfoModel;
struct CommonEvListModel;

class VerelExtend {
public:
    VerelExtend() = default;

    // Whole files; DecodeError on any failure, and no partial record.
    static MapInfoModel ToMapInfoModel(std::string_view con);
    static CommonEvListModel ToCommonEvListModel(std::string_view str);

    // One record of class T from an object node.
    template <class T>
    static T InstantClass1(const Json& jd) { return FromTree<T>(jd, Codec::Verel); }
    // One command row, class from its "type", upgraded when old.
    static CommandPtr DataToInstant1(const Json& jd);

    // The current record an older one becomes; empty for a current record.
    static CommandPtr Upgrade(const CommandItemModel& old);

    static VariableModel ConvertOperate(const OperateModel& mod);
    static JumpModel ConvertGoto(const GotoModel& mod);
    static MoreModel ConvertMore(const WaitModel& mod);
    static PictureModel ConvertPicture(const CameraModel& mod);
    static PhotoModel ConvertPhoto(const ImageModel& mod);
    static DecideModel ConvertDecide(const JudgeModel& mod);
};
