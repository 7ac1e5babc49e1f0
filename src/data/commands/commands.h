#pragma once
// The command records: thirteen executable classes, six structural and step
// rows, and the six older formats that exist only while a file is read (the
// reader converts them at once, see verel_extend.h).
//
// A `parm` list has a length fixed by its constructor that code relies on by
// index; AfterRead pads a short list read from a file back to that length.
#include <string>
#include <string_view>
#include <vector>

#include "data/commands/command_item.h"

// ---- structural rows --------------------------------------------------------

// The add row that ends every list and every block body.
struct AddModel : CommandRecord<AddModel> {
    static constexpr std::string_view kTypeName = "AddModel";
    AddModel() = default;
    explicit AddModel(int depth) { layer = depth; }
    template <class V>
    void Fields(V& v) { CommandItemModel::Fields(v); }
};

// The else row of a branch, or one choice of a choice block.
struct ElseModel : CommandRecord<ElseModel> {
    static constexpr std::string_view kTypeName = "ElseModel";
    std::string content;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("content", content, kNullable);
    }
};

// Closes a branch or choice block at the header's depth.
struct JudgeEndModel : CommandRecord<JudgeEndModel> {
    static constexpr std::string_view kTypeName = "JudgeEndModel";
    template <class V>
    void Fields(V& v) { CommandItemModel::Fields(v); }
};

// One step of a move route; codes 0..28 index EventConst::MoveString.
struct MoveItemModel : CommandRecord<MoveItemModel> {
    static constexpr std::string_view kTypeName = "MoveItemModel";
    int code = 0;
    MoveItemModel() = default;
    explicit MoveItemModel(int c) : code(c) {}
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("code", code);
    }
};

// A jump step of a move route: code 29, offset x then y in cells.
struct JumpItemModel : CommandRecord<JumpItemModel, MoveItemModel> {
    static constexpr std::string_view kTypeName = "JumpItemModel";
    static constexpr int kCode = 29;
    std::vector<int> parm{0, 0};
    JumpItemModel() { code = kCode; }
    JumpItemModel(int x, int y) : parm{x, y} { code = kCode; }
    template <class V>
    void Fields(V& v) {
        MoveItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 2); }
};

// One goods row of a shop: [kind 0 goods/1 weapon/2 armor, id, price (<0: own)].
struct ShopItemModel : CommandRecord<ShopItemModel> {
    static constexpr std::string_view kTypeName = "ShopItemModel";
    std::vector<int> para;
    ShopItemModel() = default;
    ShopItemModel(int kind, int id, int price) : para{kind, id, price} {}
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("para", para);
    }
    void AfterRead() override { PadTo(para, 3); }
};

// Rows a route (MoveModel::moveList) may hold, and rows of a shop's goods.
bool IsRouteRow(const CommandItemModel& c);
bool IsShopRow(const CommandItemModel& c);
inline constexpr FieldOpt kRouteRows{false, &IsRouteRow, "a route step"};
inline constexpr FieldOpt kShopRows{false, &IsShopRow, "a goods row"};

// Appends an add row at depth 0 unless the list already ends with one at
// depth 0 (a deeper add row closes a body, not the list).
void EnsureEndsWithAdd(CommandVec& list);

// ---- executable commands ----------------------------------------------------

struct DialogModel : CommandRecord<DialogModel> {
    static constexpr std::string_view kTypeName = "DialogModel";
    int place = 0;     // 0 bubble, 1..3 window top/middle/bottom
    int targetID = 0;  // bubble: -1 this event, 0 hero, else event id
    int showBg = 0;
    std::string content;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("place", place);
        v("targetID", targetID);
        v("showBg", showBg);
        v("content", content, kNullable);
    }
};

struct OptionModel : CommandRecord<OptionModel> {
    static constexpr std::string_view kTypeName = "OptionModel";
    std::vector<std::string> optionlist;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("optionlist", optionlist);
    }
};

struct VariableModel : CommandRecord<VariableModel> {
    static constexpr std::string_view kTypeName = "VariableModel";
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 6); }
};

struct DecideModel : CommandRecord<DecideModel> {
    static constexpr std::string_view kTypeName = "DecideModel";
    std::vector<int> parm = std::vector<int>(6, 0);  // parm[5]: 1 with an else branch
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 6); }
};

struct PhotoModel : CommandRecord<PhotoModel> {
    static constexpr std::string_view kTypeName = "PhotoModel";
    std::vector<int> parm{0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0};
    std::string path;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
        v("path", path, kNullable);
    }
    // Appends zeros until parm holds twelve entries.
    void check() { PadTo(parm, 12); }
    void AfterRead() override { check(); }
};

struct AudioModel : CommandRecord<AudioModel> {
    static constexpr std::string_view kTypeName = "AudioModel";
    std::string path;
    int optiontype = 0;  // 0 stop, 1 play
    int loop = 0;        // channel: 0 music, 1 environment, 2 effect
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("path", path, kNullable);
        v("optiontype", optiontype);
        v("loop", loop);
    }
};

struct MoveModel : CommandRecord<MoveModel> {
    static constexpr std::string_view kTypeName = "MoveModel";
    int targetID = -1;
    int loop = 0;
    int wait = 0;
    CommandVec moveList;  // steps, always ending with one AddModel
    MoveModel() { moveList.push_back(MakeCommand<AddModel>()); }
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("loop", loop);
        v("wait", wait);
        v("moveList", moveList, kRouteRows);
    }
    void AfterRead() override { EnsureEndsWithAdd(moveList); }
};

struct JumpModel : CommandRecord<JumpModel> {
    static constexpr std::string_view kTypeName = "JumpModel";
    std::vector<int> parm = std::vector<int>(5, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 5); }
};

struct PictureModel : CommandRecord<PictureModel> {
    static constexpr std::string_view kTypeName = "PictureModel";
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 6); }
};

struct SysEveModel : CommandRecord<SysEveModel> {
    static constexpr std::string_view kTypeName = "SysEveModel";
    int operate = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("operate", operate);
    }
};

struct ShopModel : CommandRecord<ShopModel> {
    static constexpr std::string_view kTypeName = "ShopModel";
    int sele = 0;      // 0 buy and sell, 1 buy, 2 sell
    CommandVec stuffs;  // ShopItemModel rows
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("sele", sele);
        v("stuffs", stuffs, kShopRows);
    }
};

struct AttrModel : CommandRecord<AttrModel> {
    static constexpr std::string_view kTypeName = "AttrModel";
    std::vector<int> parm = std::vector<int>(5, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 5); }
};

struct MoreModel : CommandRecord<MoreModel> {
    static constexpr std::string_view kTypeName = "MoreModel";
    std::vector<int> parm = std::vector<int>(3, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
    void AfterRead() override { PadTo(parm, 3); }
};

// ---- older formats (read only) ----------------------------------------------

struct GotoModel : CommandRecord<GotoModel> {
    static constexpr std::string_view kTypeName = "GotoModel";
    int pos = 0;
    int mapid = -1;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("pos", pos);
        v("mapid", mapid);
    }
};

struct ImageModel : CommandRecord<ImageModel> {
    static constexpr std::string_view kTypeName = "ImageModel";
    int posx = 0, posy = 0, sclx = 100, scly = 100;
    std::string path;
    int no = 0, timer = 0, optiontype = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("posx", posx);
        v("posy", posy);
        v("sclx", sclx);
        v("scly", scly);
        v("path", path, kNullable);
        v("no", no);
        v("timer", timer);
        v("optiontype", optiontype);
    }
};

struct OperateModel : CommandRecord<OperateModel> {
    static constexpr std::string_view kTypeName = "OperateModel";
    int targetID = 0, operation = 0, data = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("operation", operation);
        v("data", data);
    }
};

struct JudgeModel : CommandRecord<JudgeModel> {
    static constexpr std::string_view kTypeName = "JudgeModel";
    int targetID = 0, operation = 0, data = 0, elseCond = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("operation", operation);
        v("data", data);
        v("elseCond", elseCond);
    }
};

struct WaitModel : CommandRecord<WaitModel> {
    static constexpr std::string_view kTypeName = "WaitModel";
    int data = 1, operate = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("data", data);
        v("operate", operate);
    }
};

struct CameraModel : CommandRecord<CameraModel> {
    static constexpr std::string_view kTypeName = "CameraModel";
    int operation = 0, smooth = 0, wait = 0, data = 0, X = 0, Y = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("operation", operation);
        v("smooth", smooth);
        v("wait", wait);
        v("data", data);
        v("X", X);
        v("Y", Y);
    }
};
