/*
 * Repacks the six older command classes into the current ones and decodes map files, common-event
 * files and single command rows with the Verel codec. Upgrade picks a converter by the runtime
 * class of the old record and wraps its result in a command pointer. Each converter carries the
 * layer over and fills parm by position, so the slot order is what must stay in step with the
 * current command classes. For variable and decide commands slot 0 holds the kind, and the meaning
 * of the later slots depends on it.
 */
#include "data/verel_extend.h"

#include <array>

#include "data/commands/command_factory.h"
#include "data/records/common_event.h"
#include "data/records/map_records.h"

CommandPtr VerelExtend::DataToInstant1(const Json& jd) {
    JsonReader r(Codec::Verel);
    try {
        return ReadCommandRecord(jd, r);
    } catch (const Json::exception& e) {
        // Turned into DecodeError so that a malformed row fails with the same exception type as a
        // whole file.
        throw DecodeError(std::string("JSON error: ") + e.what());
    }
}

CommandPtr VerelExtend::Upgrade(const CommandItemModel& old) {
    if (auto* m = dynamic_cast<const OperateModel*>(&old)) return MakeCommand<VariableModel>(ConvertOperate(*m));
    if (auto* m = dynamic_cast<const GotoModel*>(&old)) return MakeCommand<JumpModel>(ConvertGoto(*m));
    if (auto* m = dynamic_cast<const WaitModel*>(&old)) return MakeCommand<MoreModel>(ConvertMore(*m));
    if (auto* m = dynamic_cast<const CameraModel*>(&old)) return MakeCommand<PictureModel>(ConvertPicture(*m));
    if (auto* m = dynamic_cast<const ImageModel*>(&old)) return MakeCommand<PhotoModel>(ConvertPhoto(*m));
    if (auto* m = dynamic_cast<const JudgeModel*>(&old)) return MakeCommand<DecideModel>(ConvertDecide(*m));
    return CommandPtr();
}

VariableModel VerelExtend::ConvertOperate(const OperateModel& mod) {
    VariableModel v;
    v.layer = mod.layer;
    auto& p = v.parm;
    const int op = mod.operation, t = mod.targetID, d = mod.data;
    auto set = [&p](std::initializer_list<int> vals) {
        size_t i = 0;
        for (int x : vals) p[i++] = x;
    };
    // The flat old operation number splits into a kind and a sub-operation by subtracting the
    // start of its range. Operation 4 with target 7 and data 3 gives {0, 2, 7, 0, 3}; operation 25
    // gives {0, 0, 7, 3, 2}. The branches rely on running in ascending order, as each tests only
    // its upper bound.
    if (op <= 1) set({1, op, t});
    else if (op <= 7) set({0, op - 2, t, 0, d});
    else if (op <= 11) set({2, d, op - 8});
    else if (op == 12) set({3, 0});
    else if (op == 13) set({3, 1, d});
    else if (op <= 15) set({4, op - 14, t, d});
    else if (op <= 17) set({5, op - 16, t, d});
    else if (op <= 19) set({6, op - 18, t, d});
    else if (op == 20) set({7, 0, d});
    else if (op == 21) set({7, 1, d});
    else if (op == 22) set({8, t});
    else if (op <= 27) set({0, 0, t, d, op - 23});
    else if (op == 28) set({0, 0, t, 5, 0});
    // above 28: all zero
    return v;
}

DecideModel VerelExtend::ConvertDecide(const JudgeModel& mod) {
    // Old operators 2..7 (equal, greater, less, not less, not greater, not
    // equal) in the order of the current operator table.
    static constexpr std::array<int, 6> kOperator{2, 0, 1, 3, 4, 5};
    DecideModel v;
    v.layer = mod.layer;
    auto& p = v.parm;
    const int op = mod.operation, t = mod.targetID, d = mod.data;
    auto set = [&p](std::initializer_list<int> vals) {
        size_t i = 0;
        for (int x : vals) p[i++] = x;
    };
    // Here the target comes before the operator, the reverse of ConvertOperate. Operation 4 with
    // target 7 and data 3 takes kOperator[2] and gives {0, 7, 1, 3}.
    if (op <= 1) set({1, t, op});
    else if (op <= 7) set({0, t, kOperator[static_cast<size_t>(op - 2)], d});
    else if (op <= 11) set({2, op - 8, d});
    else if (op <= 13) set({3, 0, op - 12, d});
    else if (op <= 15) set({4, t, op - 14, d});
    else if (op <= 17) set({5, t, op - 16, d});
    else if (op <= 19) set({6, t, op - 18, d});
    else if (op <= 21) set({7, 0, op - 20, d});
    else set({8, t});
    // No list above reaches beyond slot 3, so this neither overwrites nor is overwritten by the
    // condition itself.
    p[5] = mod.elseCond;
    return v;
}

JumpModel VerelExtend::ConvertGoto(const GotoModel& mod) {
    JumpModel v;
    v.layer = mod.layer;
    // The position goes in front of the map id.
    v.parm = {0, 0, mod.pos, mod.mapid, 0};
    return v;
}

MoreModel VerelExtend::ConvertMore(const WaitModel& mod) {
    MoreModel v;
    v.layer = mod.layer;
    v.parm = {mod.operate, mod.data, 0};
    return v;
}

PictureModel VerelExtend::ConvertPicture(const CameraModel& mod) {
    PictureModel v;
    v.layer = mod.layer;
    v.parm = {mod.operation, mod.data, mod.X, mod.Y, mod.wait, mod.smooth};
    return v;
}

PhotoModel VerelExtend::ConvertPhoto(const ImageModel& mod) {
    PhotoModel v;
    v.layer = mod.layer;
    // The path is text and has no slot in parm, so it is copied on its own below.
    v.parm = {mod.optiontype, mod.no, mod.posx, mod.posy, mod.sclx, mod.scly, 0, mod.timer, 0, 0, 0, 0};
    v.path = mod.path;
    return v;
}

MapInfoModel VerelExtend::ToMapInfoModel(std::string_view con) { return FromText<MapInfoModel>(con, Codec::Verel); }

CommonEvListModel VerelExtend::ToCommonEvListModel(std::string_view str) {
    return FromText<CommonEvListModel>(str, Codec::Verel);
}
