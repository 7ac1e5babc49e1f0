/*
 * Compile-time text only: single messages first, then fixed-size tables in which the position of
 * an entry carries its meaning. Inserting or reordering entries changes what already stored
 * numbers display, and operator[] does not check the range, so callers must check a code first. An
 * array given fewer texts than its declared size still compiles and ends in empty views.
 * RoleModel::CheckData takes its number of equipment slots from the size of equiname, so that
 * table also shapes data.
 */
#pragma once
// The fixed texts with which editors, list texts and the game name the codes
// that records store as numbers; each table is indexed by the stored code.
#include <array>
#include <string_view>

class EventConst {
public:
    EventConst() = default;

    // ---- messages ----
    static constexpr std::string_view selectSwitch = "选择开关";
    static constexpr std::string_view selectVarate = "选择变量";
    static constexpr std::string_view Release2ApkTip = "发布时间较长，过程不能中断,确定要发布该应用吗？";
    static constexpr std::string_view Release3ApkTip = "发布时间较长，过程不能中断,确定要发布该资源应用吗？";
    static constexpr std::string_view CompressZip = "备份过程中不可中断，是否继续？";
    // The embedded \n splits this prompt, like the next one, over two lines.
    static constexpr std::string_view UpgradeTip = "数据版本低，是否进行升级？\n升级后低版本编辑器可能无法正常加载.";
    static constexpr std::string_view DowngradeTip = "数据版本高，是否要加载？\n数据可能会无法读取或部分丢失.";
    // The prompt says that the bottom entry is the one deleted. Where ids are list positions,
    // removing any other entry would shift the ids after it.
    static constexpr std::string_view DontDelete = "该操作会删除最下方一个，是否删除？";
    static constexpr std::string_view LeastOne = "至少保留1个";
    // The 100 is only part of the text, so a changed limit needs this message changed too.
    static constexpr std::string_view MaxValue = "最多100";

    // ---- tables ----
    static constexpr std::array<std::string_view, 29> MoveString{
        "下移", "左移", "右移", "上移", "朝下", "朝左", "朝右", "朝上", "左转90", "右转90",
        "转180", "随机转", "靠近主角", "远离主角", "朝向主角", "背向主角", "前进一步", "后退一步", "随机移动",
        "速度:1", "速度:2", "速度:3", "速度:4", "速度:5", "频率:1", "频率:2", "频率:3", "频率:4", "频率:5"};
    // 0 mini, 1 top, 2 middle, 3 bottom.
    static constexpr std::array<std::string_view, 4> DialogString{"迷你", "顶部", "中间", "底部"};
    // The fixed event choices -1 and 0, at index id + 1.
    static constexpr std::array<std::string_view, 2> DislogString2{"本事件", "主角"};
    static constexpr std::array<std::string_view, 2> AudioString{"停止", "播放"};
    static constexpr std::array<std::string_view, 3> AudioType{"背景音", "环境音", "音效"};
    // Code 0 assigns; codes 1 to 5 combine the old value with the operand, ending with the
    // remainder.
    static constexpr std::array<std::string_view, 6> VarOperateString{"=", "+=", "-=", "*=", "/=", "%="};
    static constexpr std::array<std::string_view, 2> SwitchString{"关闭", "开启"};
    // Same order as the self-switch bits in ArchiveModel::EventModel::indepenes: C is index 2, so
    // its bit has the value 4.
    static constexpr std::array<std::string_view, 4> SingleSwitchString{"A", "B", "C", "D"};
    static constexpr std::array<std::string_view, 2> AddSubString{"+", "-"};
    static constexpr std::array<std::string_view, 6> Attrstrings{"增减血量", "增减经验", "增减等级",
                                                                "增减能力", "更换装备", "完全回复"};
    static constexpr std::array<std::string_view, 5> VarOtherString{"地图ID", "金钱", "计时器", "地图宽", "地图高"};
    // The empty first entry makes layer n sit at index n; the event id follows at 4.
    static constexpr std::array<std::string_view, 5> VarMapString{"", "1层图块", "2层图块", "3层图块", "事件ID"};
    // 0 and 1 are the X and Y coordinates, 2 the facing, 3 and 4 the screen X and Y, and 5 the
    // coordinates as one choice.
    static constexpr std::array<std::string_view, 6> VarRoleString{"X坐标", "Y坐标", "朝向", "界面X", "界面Y", "坐标"};
    // Current and maximum HP are separate entries (2 and 3), so these indexes do not match
    // attrname: attack is 4 here but 1 there.
    static constexpr std::array<std::string_view, 8> VarAttrString{"等级", "经验", "血量", "最大血量",
                                                                  "攻击", "防御", "敏捷", "幸运"};
    // In order: greater, less, equal, not less, not greater, not equal. Codes 3 and 4 are
    // therefore the negations of 1 and 0.
    static constexpr std::array<std::string_view, 6> DecideO{"大于", "小于", "等于", "不小于", "不大于", "不等于"};
    static constexpr std::array<std::string_view, 3> CameraString2{"近景", "中景", "远景"};
    // 0 key press, 1 touched by the hero, 2 touched by an event, 3 autorun, 4 parallel.
    // CommonEvModel::execute numbers differently, with 1 for autorun and 2 for parallel, so its
    // codes cannot index this table.
    static constexpr std::array<std::string_view, 5> ExecuteString{"执行: 按键触发", "执行: 主角接触", "执行: 事件接触",
                                                                  "执行: 自动执行", "执行: 并行处理"};
    static constexpr std::array<std::string_view, 2> AppearString{"有 条件出现", "无 条件出现"};
    // From index 4 on the entries are hide/show pairs: 4 and 5 for the input controls, 6 and 7 for
    // the HP bar.
    static constexpr std::array<std::string_view, 8> SysEveString{"游戏结束", "返回标题", "呼叫菜单", "呼叫存档",
                                                                 "隐藏输入", "显示输入", "隐藏血条", "显示血条"};
    static constexpr std::array<std::string_view, 3> shopsele{"买卖", "买", "卖"};
    // Row by row from the top left: index / 3 is the row and index % 3 the column, so 5 is row 1,
    // column 2, the middle right.
    static constexpr std::array<std::string_view, 9> pivot{"左上", "中上", "右上", "左中", "中心",
                                                          "右中", "左下", "中下", "右下"};
    // Zero-based, whereas GoodsModel::up counts from 1 with 0 for none: an up of 3 is defence, at
    // index 2.
    static constexpr std::array<std::string_view, 5> attrname{"血量", "攻击", "防御", "敏捷", "幸运"};
    // Armor parts 1..4 at index part - 1.
    static constexpr std::array<std::string_view, 4> armorname{"头部", "身体", "足部", "饰品"};
    static constexpr std::array<std::string_view, 4> armorno{"1", "2", "3", "4"};
    // One entry per equipment slot of a role.
    static constexpr std::array<std::string_view, 5> equiname{"武器", "头部", "身体", "足部", "饰品"};
    // Indexed by DropModel::kind: 0 nothing, 1 goods, 2 weapon, 3 armor.
    static constexpr std::array<std::string_view, 4> dropstuffname{"无", "物品", "武器", "防具"};
    static constexpr std::array<std::string_view, 3> cutbtnname{"隐藏", "武器", "物品"};
    // In the order of SystemModel::aiList; its length is that list's length.
    static constexpr std::array<std::string_view, 8> systemname{"皮肤", "标题画面", "结束画面", "标题声音",
                                                               "结束声音", "确认音效", "取消音效", "光标音效"};
    // Rows of the settings screen; an empty text marks a section gap.
    static constexpr std::array<std::string_view, 12> Setting{"", "检查更新", "留言簿", "作品展示",
                                                             "帮助/素材", "", "数据备份(升级时)", "清除缓存",
                                                             "", "涂鸦", "融合工具", "裁剪工具"};
};
