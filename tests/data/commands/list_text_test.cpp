// The one-line texts of the command rows: one case per format, then every
// command kind with stored codes far outside their tables.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "data/commands/command_factory.h"
#include "data/commands/list_text.h"
#include "data/project_fixture.h"

namespace {

// Three of each kind of name, and three variables and switches.
class FixtureNames final : public NameSource {
public:
    // Ids -1 and 0 have fixed names here, 1 and 2 are ordinary events, and every other id gives an
    // empty string. An unknown event therefore shows as empty brackets instead of a fallback word.
    std::string EventName(int id) const override {
        if (id == -1) return "本事件";
        if (id == 0) return "主角";
        if (id == 1) return "Door";
        if (id == 2) return "Elder";
        return "";
    }
    // RoleName and PRoleName differ only in their fallback, which shows which lookup a text went
    // through: condition {8, 9} ends in "无", while variable row {0, 5, 1, 6, -1, 3} shows "当前角色"
    // for role -1.
    std::string RoleName(int id) const override { return Pick(id, {"Hero0", "Hero1", "Hero2", "Hero3"}, "无"); }
    std::string PRoleName(int id) const override { return Pick(id, {"Hero0", "Hero1", "Hero2", "Hero3"}, "当前角色"); }
    std::string GoodName(int id) const override { return Pick(id, {"Herb", "Ether", "Key"}, ""); }
    std::string WeaponName(int id) const override { return Pick(id, {"Sword", "Axe", "Bow"}, "无"); }
    std::string ArmorName(int id) const override { return Pick(id, {"Cap", "Mail", "Boots"}, "无"); }
    std::string ComName(int id) const override { return id == 10000 ? "Heal" : ""; }
    // An id without an animation gives no value rather than an empty name. Row {2, 1, 9} turns
    // that into empty brackets, "动画 [Door][]".
    std::optional<std::string> AnimationName(int id) const override {
        if (id == 0) return std::string("Hit");
        return std::nullopt;
    }
    // Both lists are returned by reference to public members, so a test can empty them between
    // passes and the next call of ListText sees the change.
    const std::vector<std::string>& Variables() const override { return vars; }
    const std::vector<std::string>& Switches() const override { return sws; }

    std::vector<std::string> vars{"A", "B", "C"};
    std::vector<std::string> sws{"S0", "S1", "S2"};

private:
    static std::string Pick(int id, std::vector<std::string> names, const char* none) {
        // Both ends are checked before the index is used, so INT_MIN and INT_MAX from the range
        // test end up at the fallback too.
        if (id < 0 || static_cast<size_t>(id) >= names.size()) return none;
        return names[static_cast<size_t>(id)];
    }
};

// Starts from a default T, lets the callback change it and passes ownership to the CommandPtr. T
// has to be named at the call, because it can't be deduced from a lambda.
template <class T>
CommandPtr Row(std::function<void(T&)> set) {
    auto r = std::make_unique<T>();
    set(*r);
    return CommandPtr(std::move(r));
}
template <class T>
CommandPtr Parm(std::vector<int> p) {
    // Replaces the whole list and pads nothing: {8, 1} leaves a VariableModel with two entries
    // instead of its default six. Each case thus also shows how few entries its kind needs.
    return Row<T>([p](T& m) { m.parm = p; });
}

struct TextCase {
    CommandPtr row;
    std::string expected;
};

TEST(ListText, EveryFormat) {
    const FixtureNames names;
    std::vector<TextCase> cases;
    auto add = [&](CommandPtr row, std::string expected) { cases.push_back({std::move(row), std::move(expected)}); };

    // Structural rows.
    add(MakeCommand<AddModel>(), "添加");
    add(Row<ElseModel>([](auto& m) { m.content = "不符合条件"; }), ":不符合条件 的情况下");
    add(MakeCommand<JudgeEndModel>(), ":分歧结束");
    // The code alone decides both label and value: 19 reads as speed 1 and 28 as frequency 5.
    add(MakeCommand<MoveItemModel>(19), "速度:1");
    add(MakeCommand<MoveItemModel>(28), "频率:5");
    add(MakeCommand<JumpItemModel>(2, -1), "跳:2,-1");
    // The first entry picks the table (goods, weapons, armour) and the second is a zero-based
    // index, shown plus one with at least two digits: 0 gives 01, 11 gives 12 and 122 gives 123.
    // The number stays even when the name falls back to "无". An unknown table, 3, empties the
    // whole text.
    add(MakeCommand<ShopItemModel>(0, 0, -1), "01Herb");
    add(MakeCommand<ShopItemModel>(1, 11, 5), "12无");
    add(MakeCommand<ShopItemModel>(2, 122, 0), "123无");
    add(MakeCommand<ShopItemModel>(2, 1, 0), "02Mail");
    add(MakeCommand<ShopItemModel>(3, 0, 0), "");

    add(Row<DialogModel>([](auto& m) { m.place = 0; m.targetID = -1; m.content = "hi"; }), "[本事件]说 “hi”");
    add(Row<DialogModel>([](auto& m) { m.place = 2; m.showBg = 1; m.content = "hi"; }), "文字 中间 [背景开] hi");
    add(Row<DialogModel>([](auto& m) { m.place = 3; m.content = "x"; }), "文字 底部 [背景关] x");
    add(Row<OptionModel>([](auto& m) { m.optionlist = {"是", "否"}; }), "选项 [是,否]");
    add(Row<AudioModel>([](auto& m) { m.optiontype = 1; m.loop = 0; m.path = "bgm.ogg"; }), "播放背景音 bgm.ogg");
    // The blank before the path is part of the format, so a row without a path ends in a blank.
    add(Row<AudioModel>([](auto& m) { m.optiontype = 0; m.loop = 2; }), "停止音效 ");
    add(Row<SysEveModel>([](auto& m) { m.operate = 2; }), "呼叫菜单");
    add(Row<ShopModel>([](auto& m) { m.sele = 1; }), "商店 买");
    add(Row<MoveModel>([](auto& m) { m.targetID = 0; m.loop = 1; m.wait = 1; }), "移动路线 [主角] (重复) 等待结束");
    // The repeat and wait pieces are optional, but the blanks around them are not, hence the two
    // blanks at the end here.
    add(Row<MoveModel>([](auto& m) { m.targetID = 2; }), "移动路线 [Elder]  ");

    // Variables: constant with modifier 0 ends in a blank.
    add(Parm<VariableModel>({0, 0, 0, 0, 5, 0}), "变量[A] = 5 ");
    add(Parm<VariableModel>({0, 1, 0, 1, 1, 2}), "变量[A] += [B] 2层图块");
    add(Parm<VariableModel>({0, 0, 2, 2, 1, 6}), "变量[C] = [1..6]");
    add(Parm<VariableModel>({0, 3, 0, 3, 2, 0}), "变量[A] *= [Key]持有数");
    add(Parm<VariableModel>({0, 0, 0, 4, 1, 5}), "变量[A] = [Door]坐标");
    add(Parm<VariableModel>({0, 0, 0, 5, 1, 0}), "变量[A] = 金钱");
    add(Parm<VariableModel>({0, 5, 1, 6, -1, 3}), "变量[B] %= [当前角色]最大血量");
    // An unknown source, here 7, empties the whole text instead of leaving a half-built "变量[A] =".
    add(Parm<VariableModel>({0, 0, 0, 7, 0, 0}), "");
    add(Parm<VariableModel>({1, 1, 0}), "开关[S0] 开启");
    add(Parm<VariableModel>({2, 0, 3}), "独立开关[D] 关闭");
    add(Parm<VariableModel>({3, 1, 30}), "计时器开启 [30]秒");
    // In the goods, weapon and armour kinds the second entry is the sign (0 adds, 1 subtracts),
    // the third the item and the fourth the amount. So {5, 1, 0, 2} takes away two of weapon 0,
    // Sword.
    add(Parm<VariableModel>({4, 0, 0, 3}), "物品[Herb] + 3");
    add(Parm<VariableModel>({5, 1, 0, 2}), "武器[Sword] - 2");
    add(Parm<VariableModel>({6, 0, 2, 1}), "防具[Boots] + 1");
    add(Parm<VariableModel>({7, 0, 100}), "金币 + 100");
    add(Parm<VariableModel>({8, 1}), "切到角色 [Hero1]");
    add(Parm<VariableModel>({9, 1}), "");

    // Conditions.
    add(Parm<DecideModel>({0, 0, 2, 1, 1, 0}), "判断变量[A] 等于 [B]");
    add(Parm<DecideModel>({0, 0, 0, 5, 0, 1}), "判断变量[A] 大于 5");
    add(Parm<DecideModel>({1, 0, 1}), "判断开关[S0] 开启");
    add(Parm<DecideModel>({2, 1, 0}), "判断独立开关[B] 关闭");
    add(Parm<DecideModel>({3, 0, 1, 10}), "判断倒计时 小于 [10]秒");
    add(Parm<DecideModel>({4, 0, 2, 1}), "判断物品[Herb] 等于 1");
    add(Parm<DecideModel>({5, 2, 3, 1}), "判断武器[Bow] 不小于 1");
    add(Parm<DecideModel>({6, 1, 4, 0}), "判断防具[Mail] 不大于 0");
    add(Parm<DecideModel>({7, 0, 5, 50}), "判断金币 不等于 50 ");
    add(Parm<DecideModel>({8, 3}), "当前主角是 Hero3");
    add(Parm<DecideModel>({8, 9}), "当前主角是 无");

    // Transfers: constant, then from variables (a negative y variable
    // leaves the last brackets empty).
    add(Parm<JumpModel>({0, 0, 12, 2, 0}), "主角 跳转 Map[2] 12");
    add(Parm<JumpModel>({0, 1, 12, 2, 0}), "[Door]跳转 12");
    add(Parm<JumpModel>({1, 0, 1, 2, 0}), "主角 跳转 Map[C] [B],[A]");
    add(Parm<JumpModel>({1, 0, 1, 2, -1}), "主角 跳转 Map[C] [B],[]");
    add(Parm<JumpModel>({1, 2, 0, 1, 2}), "[Elder]跳转 [A],[C]");

    // Screen.
    add(Parm<PictureModel>({0, 1, 0, 0, 0, 0}), "画面 跟随 [Door] 相对@0");
    add(Parm<PictureModel>({0, 1, 0, 0, 0, 30}), "画面 跟随 [Door] @30");
    add(Parm<PictureModel>({1, 2, 0, 0, 1, 10}), "画面 远景 等待 @10");
    // Target -2 prints the stored coordinates 3 and 4. Target 0 in the next row is looked up as an
    // event name instead.
    add(Parm<PictureModel>({2, -2, 3, 4, 0, 5}), "画面 切到 (3,4)  @5");
    add(Parm<PictureModel>({2, 0, 0, 0, 1, 5}), "画面 切到:[主角] 等待 @5");
    add(Parm<PictureModel>({3, 10, 20, 30, 40, 50}), "画面 色调 (10,20,30,40) @50");
    add(Parm<PictureModel>({4, 1, 2, 3, 4, 5}), "画面 闪烁 (1,2,3,4) @5");
    add(Parm<PictureModel>({5, 0, 1, 2, 3, 4}), "画面 震动 1,2,3  @4");
    add(Parm<PictureModel>({6, 0, 0, 0, 0, 0}), "");

    // Pictures.
    add(Row<PhotoModel>([](auto& m) { m.parm = {0, 1, 100, 200, 100, 100, 4, 30, 0, 0, 0, 0}; m.path = "pic.png"; }),
        "图片显示 [1]中心(100,200) (100,100) 0 pic.png");
    // The seventh entry is the anchor: 0 top left, 4 centre, 8 bottom right. The eighth is the
    // time, which an animation shows and a plain display row does not.
    add(Parm<PhotoModel>({1, 1, 100, 200, 50, 60, 0, 30, 90, 0, 0, 0}), "图片动画 [1]左上(100,200) (50,60) 90 @30");
    add(Parm<PhotoModel>({2, 3}), "图片隐藏 [3] ");
    // With the last three entries at 1, position, scale and rotation are variable indexes: 0,1
    // becomes A,B, then 2,0 becomes C%,A%, and 1 becomes B.
    add(Parm<PhotoModel>({1, 2, 0, 1, 2, 0, 8, 5, 1, 1, 1, 1}), "图片动画 [2]右下(A,B) (C%,A%) B @5");
    // A variable index equal to the number of variables: "超限" for that piece.
    add(Parm<PhotoModel>({1, 2, 3, 1, 2, 0, 8, 5, 3, 1, 1, 1}), "图片动画 [2]右下(超限) (C%,A%) 超限 @5");

    // Attributes.
    add(Parm<AttrModel>({0, 0, 0, 50, 0}), "增减血量 +[50]");
    // The second entry is the sign and the third tells a constant from a variable, so {1, 1, 1, 2,
    // 0} subtracts variable 2, C. In the next row index 3 is past the list and leaves the brackets
    // empty, unlike the "超限" of picture rows.
    add(Parm<AttrModel>({1, 1, 1, 2, 0}), "增减经验 -[C]");
    add(Parm<AttrModel>({2, 0, 1, 3, 0}), "增减等级 +[]");
    add(Parm<AttrModel>({3, 0, 0, 5, 1}), "增减能力 攻击 +[5]");
    // The third entry is the slot and also decides where the name comes from: slot 2 looks up
    // armour 1, Mail, while slot 0 below looks up weapon 2, Bow.
    add(Parm<AttrModel>({4, 1, 2, 1, 0}), "更换装备 Hero1 身体=[Mail]");
    add(Parm<AttrModel>({4, 7, 0, 2, 0}), "更换装备 无 武器=[Bow]");
    add(Parm<AttrModel>({5, 0, 0, 0, 0}), "完全回复");
    add(Parm<AttrModel>({6, 0, 0, 0, 0}), "");

    // More.
    add(Parm<MoreModel>({0, 30, 0}), "等待时间 30");
    add(Parm<MoreModel>({1, 10000, 0}), "公共事件 [Heal]");
    add(Parm<MoreModel>({2, 1, 0}), "动画 [Door][Hit]");
    add(Parm<MoreModel>({2, 1, 9}), "动画 [Door][]");
    add(Parm<MoreModel>({3, 0, 0}), "事件中断");
    add(Parm<MoreModel>({4, 1, 0}), "B = 输入数值");
    add(Parm<MoreModel>({5, 7, 0}), "本事件ID = 7");
    add(Parm<MoreModel>({5, 1, 1}), "本事件ID = B");
    // Mode 2 restores the original id, so the stored 1 is not shown.
    add(Parm<MoreModel>({5, 1, 2}), "本事件ID = 原ID");

    // Older records.
    add(Row<GotoModel>([](auto& m) { m.mapid = 2; m.pos = 12; }), "跳转 到Map[3] 12");
    add(Row<ImageModel>([](auto& m) { m.optiontype = 1; m.no = 1; m.posx = 2; m.posy = 3; m.timer = 5; }),
        "图片动画 [1] (2,3) (100%,100%) @5");
    add(Row<ImageModel>([](auto& m) { m.no = 1; m.posx = 2; m.posy = 3; m.path = "p"; }), "图片显示 [1] (2,3) (100%,100%) p");
    add(Row<ImageModel>([](auto& m) { m.optiontype = 2; m.no = 4; }), "图片隐藏 [4] ");
    add(Row<CameraModel>([](auto& m) { m.data = 1; m.smooth = 1; }), "相机 跟随 [Door] 平滑");
    add(Row<CameraModel>([](auto& m) { m.data = 0; }), "相机 跟随 [主角] 相对关系");
    add(Row<CameraModel>([](auto& m) { m.operation = 1; m.data = 2; m.smooth = 1; m.wait = 1; }), "相机 远景 平滑 等待结束 ");
    add(Row<CameraModel>([](auto& m) { m.operation = 2; m.data = -2; m.X = 3; m.Y = 4; m.smooth = 1; }), "相机 切到 (3,4) 平滑");
    add(Row<CameraModel>([](auto& m) { m.operation = 2; m.data = 0; }), "相机 切到:[主角] ");
    add(Row<CameraModel>([](auto& m) { m.operation = 3; }), "");
    add(MakeCommand<OperateModel>(), "");
    add(MakeCommand<JudgeModel>(), "");
    add(MakeCommand<WaitModel>(), "");

    // EXPECT keeps the loop going after a mismatch, so one run reports every wrong format along
    // with its row type.
    for (const auto& c : cases) EXPECT_EQ(ListText(*c.row, names), c.expected) << c.row->TypeName();
}

TEST(ListText, FormatterLeavesUnknownPlaceholdersAlone) {
    EXPECT_EQ(FormatText("{0}-{1}-{0}", {"a", "b"}), "a-b-a");
    // Index 2 has no argument, and the other braces hold no number or never close, so all are
    // copied through. The range test below depends on this: a piece that was not filled in leaves
    // a visible brace.
    EXPECT_EQ(FormatText("{2}{x}{}{", {"a"}), "{2}{x}{}{");
    EXPECT_EQ(FormatText("", {}), "");
}

// Sets every integer in a row's tree (list entries too) to v.
void SetInts(Json& j, int v) {
    // Strings and nulls stay as they are, so the type names in nested rows survive and the changed
    // tree can still be read as the same classes.
    if (j.is_number_integer()) j = v;
    else if (j.is_array() || j.is_object())
        for (auto& e : j) SetInts(e, v);
}

TEST(ListText, OutOfRangeCodesAndShortListsNeverFail) {
    FixtureNames names;
    std::vector<std::string_view> types = CommandFactory::CurrentTypes();
    for (auto t : CommandFactory::OldTypes()) types.push_back(t);
    // The small values cover codes inside and just outside the tables. INT_MAX also reaches the
    // texts that show a stored number plus one.
    const int values[] = {INT_MIN, -1000, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 29, 99, INT_MAX};
    size_t checked = 0;
    // The pass without names must come second, because the lists are cleared for good. With them
    // empty, even index 0 is out of range.
    for (bool noNames : {false, true}) {
        if (noNames) {
            names.vars.clear();
            names.sws.clear();
        }
        for (auto type : types) {
            const Json base = CommandToTree(*CommandFactory::Create(type), Codec::Mapper);
            std::vector<Json> variants;
            for (int v : values) {
                Json j = base;
                SetInts(j, v);
                variants.push_back(j);
                // Every kind in parm[0], every other entry far out of range.
                if (j.contains("parm"))
                    for (int kind = -1; kind <= 9; ++kind) {
                        // Works on a copy, so j keeps v in its first entry and each kind starts
                        // from the same tree.
                        Json k = j;
                        k["parm"][0] = kind;
                        variants.push_back(k);
                    }
            }
            for (const char* list : {"parm", "para", "optionlist"})
                if (base.contains(list)) {
                    Json j = base;
                    j[list] = Json::array();  // a short list, as a file may hold
                    variants.push_back(j);
                }
            for (const auto& j : variants) {
                CommandPtr row = CommandFactory::Create(type);
                JsonReader r(Codec::Mapper);
                r.Polymorphic(j, *row);  // no padding: the row is as short as the file
                std::string text = ListText(*row, names);
                // Neither the fixture's names nor the default rows contain a brace, so one in the
                // text can only come from a format with an unfilled piece.
                EXPECT_EQ(text.find('{'), std::string::npos) << type << " " << j.dump();
                ++checked;
            }
        }
    }
    // Guards against loops that check nothing. With 25 types and 19 values, each pass has 475
    // plain variants, 8 * 19 * 11 = 1672 with a replaced kind and 10 with an emptied list: 4314
    // over both passes.
    EXPECT_GT(checked, 1000u);
}

class StoreTextTest : public qtest::ProjectTest {};

TEST_F(StoreTextTest, RowsUseTheLoadedProjectsNames) {
    // Text() takes no name source, so the project must be loaded before any row is asked for its
    // text.
    LoadFixture();
    EXPECT_EQ(Parm<VariableModel>({1, 1, 0})->Text(), "开关[门开] 开启");
    EXPECT_EQ(MakeCommand<ShopItemModel>(0, 0, -1)->Text(), "01药草");
    EXPECT_EQ(Parm<DecideModel>({8, 1})->Text(), "当前主角是 Lina");
    EXPECT_EQ(Parm<MoreModel>({2, 0, 0})->Text(), "动画 [主角][Hit]");
    EXPECT_EQ(Parm<AttrModel>({4, 0, 0, 1, 0})->Text(), "更换装备 勇者 武器=[Axe]");
}

}  // namespace
