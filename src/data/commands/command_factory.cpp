/*
 * Turns command class names into rows, and JSON records into finished rows. One constant table
 * answers creation, name checks and the two type lists. A record passes from its type text to a
 * default row, then through its field read and AfterRead, and an older format is converted last.
 * The remaining helpers decide which rows a route or shop list accepts and how a list ends.
 */
#include "data/commands/command_factory.h"

#include <algorithm>
#include <array>

#include "data/commands/commands.h"
#include "data/verel_extend.h"

namespace {

using Maker = CommandPtr (*)();

template <class T>
CommandPtr Make() {
    return MakeCommand<T>();
}

struct Entry {
    std::string_view name;
    Maker make;
    bool old;
};

// Name and maker both come from T, so the lookup key is the same kTypeName that TypeName()
// reports.
template <class T>
constexpr Entry E(bool old = false) {
    return Entry{T::kTypeName, &Make<T>, old};
}

// Keep the size equal to the entries: a spare element would have an empty name and a null maker,
// and Create("") would call it. Names() keeps this order.
const std::array<Entry, 25> kTable = {
    E<DialogModel>(),   E<OptionModel>(),   E<VariableModel>(), E<DecideModel>(),   E<PhotoModel>(),
    E<AudioModel>(),    E<MoveModel>(),     E<JumpModel>(),     E<PictureModel>(),  E<SysEveModel>(),
    E<ShopModel>(),     E<AttrModel>(),     E<MoreModel>(),     E<MoveItemModel>(), E<JumpItemModel>(),
    E<ShopItemModel>(), E<ElseModel>(),     E<JudgeEndModel>(), E<AddModel>(),
    E<GotoModel>(true), E<ImageModel>(true), E<OperateModel>(true), E<JudgeModel>(true), E<WaitModel>(true),
    E<CameraModel>(true),
};

const Entry* Find(std::string_view type) {
    for (const Entry& e : kTable)
        if (e.name == type) return &e;
    return nullptr;
}

std::vector<std::string_view> Names(bool old) {
    std::vector<std::string_view> out;
    for (const Entry& e : kTable)
        if (e.old == old) out.push_back(e.name);
    return out;
}

}  // namespace

CommandPtr CommandFactory::Create(std::string_view type) {
    const Entry* e = Find(type);
    return e ? e->make() : CommandPtr();
}

bool CommandFactory::IsKnown(std::string_view type) { return Find(type) != nullptr; }

bool CommandFactory::IsOld(std::string_view type) {
    const Entry* e = Find(type);
    return e && e->old;
}

const std::vector<std::string_view>& CommandFactory::CurrentTypes() {
    // Built on the first call; the views point at static kTypeName text, so they stay valid.
    static const std::vector<std::string_view> names = Names(false);
    return names;
}

const std::vector<std::string_view>& CommandFactory::OldTypes() {
    static const std::vector<std::string_view> names = Names(true);
    return names;
}

bool IsRouteRow(const CommandItemModel& c) {
    auto t = c.TypeName();
    return t == MoveItemModel::kTypeName || t == JumpItemModel::kTypeName || t == AddModel::kTypeName;
}

bool IsShopRow(const CommandItemModel& c) { return c.TypeName() == ShopItemModel::kTypeName; }

void EnsureEndsWithAdd(CommandVec& list) {
    // The list's own add row sits at depth 0; an add row deeper than that
    // closes a body, and editing would take it with its block.
    if (!list.empty() && list.back() && list.back()->TypeName() == AddModel::kTypeName && list.back()->layer == 0)
        return;
    // Empty lists and lists ending in a null entry also get here. A list ending in a depth 1 add
    // row gains a second one at depth 0, and repeating the call then adds nothing.
    list.push_back(MakeCommand<AddModel>());
}

DeepPtr<CommandItemModel> ReadCommandRecord(const Json& node, JsonReader& r) {
    if (!node.is_object()) r.Fail("a command row must be an object");
    auto t = node.find("type");
    if (t == node.end() || t->is_null()) r.Fail("command without type");
    std::string name;
    if (r.codec() == Codec::Verel) {
        auto text = jsontext::TextForm(*t);
        if (!text) r.Fail("command type is not a text");
        name = std::move(*text);
    } else {
        if (!t->is_string()) r.Fail("command type is not a text");
        name = t->get<std::string>();
    }
    CommandPtr row = CommandFactory::Create(name);
    if (!row) r.Fail("unknown command type " + jsontext::Brief(Json(name)));
    r.Polymorphic(node, *row);
    row->AfterRead();
    // AfterRead ran on the old row only, so it runs again on the row Upgrade returns.
    if (CommandFactory::IsOld(name)) {
        row = VerelExtend::Upgrade(*row);
        row->AfterRead();
    }
    return row;
}
