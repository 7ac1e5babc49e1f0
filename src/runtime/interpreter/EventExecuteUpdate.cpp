// The thread machinery of the interpreter: one row per call, nested ranges,
// block searches by layer, waits and loop restarts, and the dispatch of a
// row to its handler.
#include <array>
#include <string_view>

#include "engine/log.h"
#include "runtime/interpreter/EventManager.h"

using EEU = EventManager::EventExecuteUpdate;

namespace {

// None has no entry in the table below; KindOf returns it for a type name it does not find, and
// Dispatch then does nothing with the row.
enum class Kind { None, Dialog, More, Jump, Photo, Audio, Move, Option, Decide, Picture, SysEve, Shop, Variable, Attr };

// The executable classes by their type name; everything else is a no-op row.
Kind KindOf(std::string_view type) {
    struct Entry {
        std::string_view name;
        Kind kind;
    };
    // Dispatch picks its static_cast by the Kind found here, so each name has to be the TypeName
    // of the very class that its case casts to. A wrong pair would read a row as another type.
    static constexpr std::array<Entry, 13> kTable{{
        {"DialogModel", Kind::Dialog},     {"MoreModel", Kind::More},       {"JumpModel", Kind::Jump},
        {"PhotoModel", Kind::Photo},       {"AudioModel", Kind::Audio},     {"MoveModel", Kind::Move},
        {"OptionModel", Kind::Option},     {"DecideModel", Kind::Decide},   {"PictureModel", Kind::Picture},
        {"SysEveModel", Kind::SysEve},     {"ShopModel", Kind::Shop},       {"VariableModel", Kind::Variable},
        {"AttrModel", Kind::Attr},
    }};
    for (const Entry& e : kTable)
        if (e.name == type) return e.kind;
    return Kind::None;
}

// The layer has to match as well as the type, which is how a search passes over the end and else
// rows of blocks nested deeper. An empty slot in the list matches nothing. The index is not
// checked here; callers clip it first.
bool RowIs(const CommandVec& list, int i, std::string_view type, int layer) {
    const CommandItemModel* r = list[static_cast<size_t>(i)].get();
    return r && r->layer == layer && r->TypeName() == type;
}

// The range [start, end) clipped to the list, so a stored end past the
// list's size never reads beyond it.
int Clip(const CommandVec* list, int v) {
    // A missing list counts as empty, so searches over it stop at 0. With ten rows, -3 becomes 0
    // and 14 becomes 10.
    const int n = list ? static_cast<int>(list->size()) : 0;
    return v < 0 ? 0 : (v > n ? n : v);
}

}  // namespace

// Makes a range the innermost one, so the next DoEvent runs its rows before the range below goes
// on. A recycled fragment is reset first, or it would carry over the trigger fields and wait flag
// of its former use.
void EEU::Push(int start, int end, std::shared_ptr<const CommandVec> list) {
    Fragment f;
    if (!spare_.empty()) {
        f = std::move(spare_.back());
        spare_.pop_back();
        *f = ExecuteFragment{};
    } else {
        f = std::make_shared<ExecuteFragment>();
    }
    f->index = f->start = start;
    f->end = end;
    f->commandlist = std::move(list);
    executequeue.push_back(std::move(f));
}

void EEU::Pop() {
    Fragment f = std::move(executequeue.back());
    executequeue.pop_back();
    // Reused by the next branch unless something still holds it (a pending
    // choice, or the row being executed).
    if (f.use_count() == 1 && spare_.size() < 8) {
        // A spare must not keep its command list, and the map data behind it, alive.
        f->commandlist.reset();
        spare_.push_back(std::move(f));
    }
}

// The wait is put on the innermost range, the one DoEvent looks at next. An empty poll counts as
// done, so it holds the thread for a single call.
void EEU::StartWait(std::function<bool()> poll) {
    if (executequeue.empty()) return;
    WaitAction = std::move(poll);
    executequeue.back()->doevent = false;
}

// Takes one step of the thread: polls a wait, closes a finished range, restarts a loop or runs one
// row. False means the thread has ended and its owner should drop it.
bool EEU::DoEvent() {
    if (executequeue.empty()) return false;
    // Held for the whole row: the handler may push ranges or end the thread.
    Fragment F = executequeue.back();
    curCommandList = F->commandlist;
    if (!F->doevent) {
        // The poll may start another wait, so it is moved out before it runs.
        std::function<bool()> poll = std::move(WaitAction);
        const bool done = !poll || poll();
        if (done) {
            if (!executequeue.empty()) executequeue.back()->doevent = true;
        } else if (!WaitAction) {
            WaitAction = std::move(poll);
        }
        return true;
    }
    const int rows = curCommandList ? static_cast<int>(curCommandList->size()) : 0;
    if (F->index >= F->end || F->index >= rows || F->index < 0) {
        if (executequeue.size() > 1) {
            // Pop recycles a fragment only when the queue held the last reference, so this one is
            // let go first.
            F.reset();
            Pop();
            return true;  // the next call continues the range below
        }
        executequeue.pop_back();
        // The outermost range carries the conditions its page or common event started with. A
        // looping thread tests them again after each full pass, so it ends by itself once they
        // fail. One whose isloop was cleared still finishes its pass, then stops here.
        if (!isloop || !evmanager ||
            !evmanager->CheckEventCondition(F->TriggerVarate, F->Value, F->TriggerSwitch, F->TriggerInward, eventid))
            return false;
        F->index = F->start;
        F->doevent = true;
        executequeue.push_back(F);
        return true;
    }
    const CommandItemModel* row = (*curCommandList)[static_cast<size_t>(F->index)].get();
    if (evmanager && evmanager->onRow) evmanager->onRow(*this, F->index);
    if (row && evmanager) evmanager->Dispatch(*this, *F, *row);
    // F is still the range that held the row, even if the handler pushed another one on top. A
    // handler that sets F.index must therefore leave it one row before the place to resume.
    ++F->index;
    return true;
}

// Gives the first block end of this layer in [start, end), or the clipped end when there is none,
// so the result can serve directly as the end of a range.
int EEU::FindEnd(int start, int end, int layer) const {
    const CommandVec* l = curCommandList.get();
    end = Clip(l, end);
    for (int i = Clip(l, start); i < end; ++i)
        if (RowIs(*l, i, JudgeEndModel::kTypeName, layer)) return i;
    return end;
}

int EEU::FindElse(int start, int end, int layer) const { return FindElse(start, end, layer, 0); }

// Here n counts the else rows of this layer to skip: 0 gives the first, 1 the second. It drops
// only on a match, because the type and layer test comes first.
int EEU::FindElse(int start, int end, int layer, int n) const {
    const CommandVec* l = curCommandList.get();
    end = Clip(l, end);
    for (int i = Clip(l, start); i < end; ++i)
        if (RowIs(*l, i, ElseModel::kTypeName, layer) && n-- == 0) return i;
    return end;
}

int EEU::FindElseOrEnd(int start, int end, int layer) const {
    const CommandVec* l = curCommandList.get();
    end = Clip(l, end);
    for (int i = Clip(l, start); i < end; ++i)
        if (RowIs(*l, i, JudgeEndModel::kTypeName, layer) || RowIs(*l, i, ElseModel::kTypeName, layer)) return i;
    return end;
}

// ---- dispatch and the flow rows

void EventManager::Dispatch(EventExecuteUpdate& t, ExecuteFragment& F, const CommandItemModel& row) {
    switch (KindOf(row.TypeName())) {
    case Kind::Dialog: Dialog(t, static_cast<const DialogModel&>(row)); break;
    case Kind::More: More(t, F, static_cast<const MoreModel&>(row)); break;
    case Kind::Jump: Jump(t, static_cast<const JumpModel&>(row)); break;
    case Kind::Photo: Photo(t, static_cast<const PhotoModel&>(row)); break;
    case Kind::Audio: Audio(static_cast<const AudioModel&>(row)); break;
    case Kind::Move: MoveList(t, static_cast<const MoveModel&>(row)); break;
    case Kind::Option: Option(t, F, static_cast<const OptionModel&>(row)); break;
    case Kind::Decide: {
        const auto& m = static_cast<const DecideModel&>(row);
        // With the decision at row 0, an else at 2 and the block end at 4, a true result pushes
        // [1, 2) and a false one pushes [3, 4). Without an else part, true pushes [1, 4) and false
        // pushes nothing.
        const int i = F.index, L = row.layer;
        const int E = t.FindEnd(i + 1, F.end, L);
        const bool hasElse = m.parm.size() > 5 && m.parm[5] == 1;
        const bool yes = Judge(t, m);
        if (yes) {
            const int b = hasElse ? t.FindElse(i + 1, F.end, L) : E;
            t.Push(i + 1, b, t.curCommandList);
        } else if (hasElse) {
            t.Push(t.FindElse(i + 1, F.end, L) + 1, E, t.curCommandList);
        }
        // The outer range is parked on the end row at once, and DoEvent's increment moves it past.
        // In the example it resumes at row 5 after the pushed branch has run out.
        F.index = E;
        break;
    }
    case Kind::Picture: Picture(t, static_cast<const PictureModel&>(row)); break;
    case Kind::SysEve: System(static_cast<const SysEveModel&>(row)); break;
    case Kind::Shop: Shop(static_cast<const ShopModel&>(row)); break;
    case Kind::Variable: Variable(t, static_cast<const VariableModel&>(row)); break;
    case Kind::Attr: Attr(static_cast<const AttrModel&>(row)); break;
    case Kind::None: break;
    }
}
