#pragma once
// Fuzz entry for command lists: a page's list as the map reader reads it,
// then a run of editing operations on it through the command list server.
//
// Input: JSON text of the list (the value of a page's "CommandList"), a NUL
// byte, then operations of four bytes each (what, row, depth, extra).
// After every operation the list still ends with its add row, no row sits
// at a negative depth, every row has its list text, and at the end the list
// written out and read back is the same list.
#include <memory>
#include <string>
#include <string_view>

#include "data/commands/command_data_server.h"
#include "data/commands/command_factory.h"
#include "data/records/map_records.h"
#include "data/store/single_data.h"
#include "data/verel_extend.h"
#include "data_quiet.h"

namespace fuzzentry {

// depthsChecked: the list started without negative depths (a file may hold
// any depth; the editor must not make one).
inline void CheckList(const CommandVec& list, const std::string& after, bool depthsChecked) {
    Check(!list.empty() && list.back() && list.back()->TypeName() == AddModel::kTypeName,
          after + ": the list lost its closing add row");
    for (const auto& row : list) {
        Check(static_cast<bool>(row), after + ": an empty row");
        Check(!depthsChecked || row->layer >= 0, after + ": a row at a negative depth");
        (void)row->Text();
    }
}

inline void CommandList(std::string_view bytes) {
    Quiet quiet;
    size_t nul = bytes.find('\0');
    std::string_view listText = bytes.substr(0, nul);
    std::string_view ops = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);

    EventPageModel page;
    try {
        page = VerelExtend::InstantClass1<EventPageModel>(
            jsontext::Parse("{\"CommandList\":" + std::string(listText) + "}"));
    } catch (const DecodeError&) {
        return;
    }
    auto list = std::make_shared<CommandVec>(page.CommandList);
    bool depthsChecked = true;
    for (const auto& row : *list)
        if (row && row->layer < 0) depthsChecked = false;
    CheckList(*list, "reading", depthsChecked);

    CommandDataServer server;
    server.InitData(CommandDataServer::Info(list, CommandDataServer::EventType::Local));
    SingleData::commandcopy.reset();
    const auto& types = CommandFactory::CurrentTypes();
    for (size_t i = 0; i + 4 <= ops.size() && i < 4 * 64; i += 4) {
        const auto op = static_cast<unsigned char>(ops[i]);
        const int size = static_cast<int>(list->size());
        const int row = static_cast<int>(static_cast<unsigned char>(ops[i + 1])) % (size + 2) - 1;
        const int depth = static_cast<unsigned char>(ops[i + 2]) % 6;
        const auto extra = static_cast<unsigned char>(ops[i + 3]);
        const int endpos = (extra & 0x80) ? -1 : row + (extra & 0x0F);
        server.OperateItem(depth, row, (extra & 0x40) != 0, endpos);
        std::string what;
        switch (op % 12) {
            case 0: {
                what = "insert";
                CommandPtr c = CommandFactory::Create(types[extra % types.size()]);
                server.OperateItem(std::move(c));
                break;
            }
            case 1: {
                what = "branch";
                DecideModel d;
                d.parm[5] = extra & 1;
                server.OperateLogicItem(d);
                break;
            }
            case 2: {
                what = "choices";
                OptionModel o;
                for (int k = 0; k < (extra % 5) + 1; ++k) o.optionlist.push_back("c" + std::to_string(k));
                server.OperateOptionItem(o);
                break;
            }
            case 3: {
                what = "route";
                CommandVec steps;
                for (int k = 0; k < extra % 4; ++k) steps.push_back(MakeCommand<MoveItemModel>());
                steps.push_back(MakeCommand<AddModel>());
                server.OperateMoveItem(steps);
                break;
            }
            case 4: {
                what = "shop";
                CommandVec goods;
                for (int k = 0; k < extra % 4; ++k) goods.push_back(MakeCommand<ShopItemModel>());
                server.OperateShopItem(goods);
                break;
            }
            case 5: what = "copy"; server.CopyItem(); break;
            case 6: what = "copy one"; server.CopyOneItem(row); break;
            case 7: what = "paste"; server.PasteItem(); break;
            case 8: what = "cut"; server.CutItem(); break;
            case 9: what = "delete"; server.RemoveEventItem(); break;
            case 10: {
                what = "widen";
                (void)server.GetEndPos(row, row + (extra & 0x0F));
                break;
            }
            default: {
                what = "block query";
                int start = 0, count = 0;
                server.GetLogicRemove(row, start, count);
                server.GetMoveRemove(row, start, count);
                server.GetShopRemove(row, start, count);
                break;
            }
        }
        CheckList(*list, what, depthsChecked);
    }
    SingleData::commandcopy.reset();

    // Written and read back (the load), then written and read again: the
    // same list. (A new row may gain padding on its first read.)
    auto reread = [](const CommandVec& rows) {
        EventPageModel p;
        p.CommandList = rows;
        return VerelExtend::ToMapInfoModel("{\"MapEventList\":[{\"PageList\":[" + JsonMapper::ToJson(p) + "]}]}")
            .MapEventList.at(0)
            .PageList.at(0);
    };
    const EventPageModel loaded = reread(*list);
    CheckList(loaded.CommandList, "reading the edited list", depthsChecked);
    CheckSame(loaded, reread(loaded.CommandList), "an edited list written and read back differs");
}

}  // namespace fuzzentry
