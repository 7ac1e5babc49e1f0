#pragma once
// The variable, condition and attribute screens' tests: the event editors'
// project fixture with a database (items, weapons, armors of every slot, two
// careers, a role with and a role without career) and eight variables; the
// screens pushed as the command picker pushes them, their answers kept; a
// stand-in name picker that records what it was asked and answers what the
// test gives it.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "events/edit/LogicCommandScreens.h"
#include "events/screens/fixture.h"
#include "shell/ui/BaseController.h"
#include "ui/combobox.h"
#include "ui/component.h"
#include "world/payloads/NamePickInfo.h"

namespace logictest {

// Answers for the name picker, which another part of the editor provides.
class NamePickerStandIn : public BaseController {
public:
    NamePickInfo asked;
    bool gotInfo = false;
    void OnInit() override {
        if (auto* i = std::any_cast<NamePickInfo>(&data)) {
            asked = *i;
            gotInfo = true;
        }
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        mview = v;
        BaseController::OnInit();
    }
    void Answer(std::any index) {
        data = std::move(index);
        ClickComfirm();
    }
};

// Registered under the key the other editors' tests give their stand-in, so
// that whichever test registers last is the one found.
inline void RegisterNamePicker() {
    State1_0::StateType t;
    t.fullName = "standin::ValueUIController";
    t.shortName = "ValueUIController";
    t.isState = true;
    t.add = [](eng::Node* n) -> State1_0::UState* { return n->AddComponent<NamePickerStandIn>(); };
    State1_0::UState::RegisterTypeInfo(t);
}

template <class T>
T Named(int id, const std::string& name) {
    T r;
    r.id = id;
    r.name = name;
    return r;
}

class LogicScreenTest : public evtest::EventScreenTest {
public:
    void SetUp() override {
        EventScreenTest::SetUp();
        *SingleData::variables = {"金币数", "步数", "v002", "v003", "v004", "v005", "v006", "v007"};
        *SingleData::switches = {"门开了", "见过长老", "s002"};
        *SingleData::items = {Named<GoodsModel>(0, "药草"), Named<GoodsModel>(1, "解毒剂"), Named<GoodsModel>(2, "圣水")};
        *SingleData::weapons = {Named<WeaponModel>(0, "木剑"), Named<WeaponModel>(1, "铁剑"), Named<WeaponModel>(2, "长枪")};
        auto armor = [](int id, const std::string& name, int part) {
            ArmorModel a = Named<ArmorModel>(id, name);
            a.part = part;
            return a;
        };
        *SingleData::armors = {armor(0, "皮帽", 1), armor(1, "铁盔", 1), armor(2, "布衣", 2), armor(3, "皮靴", 3),
                               armor(4, "锁甲", 2)};
        // Career 0 may wear the iron sword, the long spear, the iron helmet
        // and the mail; career 1 only the wooden sword.
        CareerModel fighter = Named<CareerModel>(0, "战士");
        fighter.equis = {{0, 1}, {0, 2}, {1, 1}, {2, 4}};
        CareerModel child = Named<CareerModel>(1, "见习");
        child.equis = {{0, 0}};
        *SingleData::careers = {fighter, child};
        RoleModel villager = Named<RoleModel>(0, "村民");
        villager.careerid = 9;  // a career that is not there
        RoleModel hero = Named<RoleModel>(1, "勇者");
        hero.careerid = 0;
        *SingleData::roles = {villager, hero};
    }

    // Pushes the screen as the picker does, with a deep copy of the record;
    // what it answers is kept in the home screen's results. Made by type, not
    // registered: the picker's tests of this process register stand-ins under
    // the same names.
    template <class Screen, class M>
    Screen* Open(const M& stored) {
        std::shared_ptr<CommandItemModel> copy(stored.Clone());
        evtest::HomeScreen* h = home;
        Screen* s = BaseController::CreateK<Screen>(std::any(copy), [h](const std::any& r) { h->results.push_back(r); });
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }

    // The record the screen answered with, or null when it answered nothing.
    template <class M>
    std::shared_ptr<M> Answered() const {
        for (auto it = home->results.rbegin(); it != home->results.rend(); ++it)
            if (auto* p = std::any_cast<std::shared_ptr<CommandItemModel>>(&*it))
                return std::dynamic_pointer_cast<M>(*p);
        return nullptr;
    }

    // Confirms; true when the screen closed.
    template <class Screen>
    bool Confirm(Screen* s) {
        eng::Handle<Screen> h(s);
        s->ClickComfirm();
        Step(8);
        return !h || State1_0::StateManager::Instance()->CurState() != s;
    }

    // Each stored record, opened and confirmed without a change, comes back equal.
    template <class Screen, class M>
    void ExpectRoundTrips(const std::vector<std::vector<int>>& cases) {
        for (const auto& parm : cases) {
            SCOPED_TRACE(::testing::PrintToString(parm));
            home->results.clear();
            Screen* s = Open<Screen>(Record<M>(parm));
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(Confirm(s));
            ASSERT_NE(Answered<M>(), nullptr);
            EXPECT_EQ(Answered<M>()->parm, parm);
        }
    }

    // A record of kind M with these parameters.
    template <class M>
    static M Record(std::vector<int> parm) {
        M m;
        m.parm = std::move(parm);
        return m;
    }

    // The user's choice of an entry by its shown text.
    static void Choose(ui::ComboBox* c, const std::string& text) {
        for (size_t i = 0; i < c->items().size(); ++i)
            if (c->items()[i] == text) return c->ChooseByUser(static_cast<int>(i));
        ADD_FAILURE() << "no entry " << text;
    }

    // The stand-in picker the last choose button opened, as a child of `host`.
    NamePickerStandIn* Picker(State1_0::UState* host) {
        NamePickerStandIn* found = nullptr;
        for (State1_0::UState* c : host->children())
            if (auto* p = dynamic_cast<NamePickerStandIn*>(c)) found = p;
        return found;
    }
};

// The tests of one screen: the screen last opened and its panel.
template <class Screen, class M, class Panel>
class OneScreenTest : public LogicScreenTest {
public:
    Screen* screen = nullptr;
    Panel* P() { return screen->view(); }
    Screen* OpenRecord(std::vector<int> parm) { return screen = Open<Screen>(Record<M>(std::move(parm))); }

    // What the user does on a screen opened on a record, and the record the
    // confirm then gives.
    struct Edit {
        const char* what;
        std::function<void()> edit;
        std::vector<int> want;
    };
    void ExpectWrites(const std::vector<Edit>& cases, const std::vector<int>& opened) {
        for (const Edit& c : cases) {
            SCOPED_TRACE(c.what);
            home->results.clear();
            OpenRecord(opened);
            c.edit();
            ASSERT_TRUE(Confirm(screen));
            ASSERT_NE(Answered<M>(), nullptr);
            EXPECT_EQ(Answered<M>()->parm, c.want);
        }
    }
};

}  // namespace logictest
