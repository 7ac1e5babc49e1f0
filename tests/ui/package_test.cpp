/*
 * Takes UI packages from loading to built objects: items are looked up by name and URL, classes
 * are chosen for the objects, and bad input, a missing atlas or a throwing hook must do no lasting
 * harm. A test loads a fixture or inline JSON, may register classes, then creates objects and
 * inspects them. The helper classes record what OnConstruct sees, or throw from it. Registrations
 * live in the static ObjectFactory, outside package and test, so they come before CreateObject and
 * are undone after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/texture.h"
#include "ui_test.h"

namespace {

using uitest::UiTest;

class PackageTest : public UiTest {
public:
    // Factory settings are static and would carry over into the next test of the same run. The
    // loader class and the list kind have their own reset calls, so a test that plugs in another
    // kind needs a line here too.
    void TearDown() override {
        ui::ObjectFactory::ClearRegistrations();
        ui::ObjectFactory::SetLoaderClass(nullptr);
        ui::ObjectFactory::SetKindClass("list", nullptr);
        UiTest::TearDown();
    }
};

struct Seen {
    // -1 can't be a real count, so it tells a hook that never ran from one that found nothing.
    int controllers = -1, children = -1, transitions = -1;
};

// Takes its snapshot inside the hook, which proves that controllers, children and transitions
// exist by then. The pointers are fetched by index, so they depend on the fixture's order: bg has
// to stay child 0 and a Graph.
class TestPanel : public ui::Component {
public:
    static inline int constructed = 0;
    Seen seen;
    ui::Controller* m_c1 = nullptr;
    ui::Graph* m_bg = nullptr;
    ui::Transition* m_t0 = nullptr;
    void OnConstruct() override {
        ++constructed;
        seen = {numControllers(), numChildren(), numTransitions()};
        m_c1 = GetControllerAt(0);
        m_bg = GetChildAt<ui::Graph>(0);
        m_t0 = GetTransitionAt(0);
    }
};

class TestButton : public ui::Button {
public:
    ui::Controller* m_button = nullptr;
    void OnConstruct() override { m_button = GetControllerAt(0); }
};

class TestRow : public ui::Component {
public:
    static inline int constructed = 0;
    void OnConstruct() override { ++constructed; }
};
class OtherRow : public ui::Component {};

class Throwing : public ui::Button {
public:
    void OnConstruct() override { throw std::runtime_error("child 1 is not a text"); }
};

TEST_F(PackageTest, LoadsAndLooksUpItems) {
    ui::Package* p = AddFixture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), "Fixture");
    EXPECT_EQ(ui::Packages::Get("Fixture"), p);
    EXPECT_EQ(ui::Packages::GetItemURL("Fixture", "Panel"), "ui://fx0test1pnl001");
    EXPECT_EQ(ui::Packages::GetItemURL("Fixture", "Nothing"), "");
    EXPECT_EQ(ui::Packages::GetItemURL("Nope", "Panel"), "");
    const ui::PackageItem* item = ui::Packages::GetItemByURL("ui://fx0test1okb01");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "OkButton");
    EXPECT_EQ(item->kind, "button");
    EXPECT_EQ(ui::Packages::GetItemByURL("ui://fx0test1zzzzz"), nullptr);
    EXPECT_EQ(ui::Packages::GetItemByURL("http://x"), nullptr);
    EXPECT_TRUE(p->HasItem("Icon"));
    ASSERT_TRUE(p->GetSprite("nine"));
    EXPECT_TRUE(p->GetSprite("nine")->sliced);
    EXPECT_EQ(p->GetSprite("red")->texture->width(), 64);
    // Adding it again gives the same package.
    EXPECT_EQ(AddFixture(), p);
    EXPECT_TRUE(ui::Packages::Remove("Fixture"));
    EXPECT_EQ(ui::Packages::Get("Fixture"), nullptr);
    EXPECT_EQ(ui::Packages::GetItemURL("Fixture", "Panel"), "");
}

TEST_F(PackageTest, RegisteredClassesAreBuiltForViewsNestedChildrenAndPooledRows) {
    ASSERT_TRUE(AddFixture());
    // Classes are keyed by item URL, and GetItemURL gives an empty string for a package that isn't
    // loaded, so the fixture has to be added before registering.
    std::string panelURL = ui::Packages::GetItemURL("Fixture", "Panel");
    std::string okURL = ui::Packages::GetItemURL("Fixture", "OkButton");
    std::string rowURL = ui::Packages::GetItemURL("Fixture", "Row");
    ui::ObjectFactory::Register<TestPanel>(panelURL);
    ui::ObjectFactory::Register<TestButton>(okURL);
    ui::ObjectFactory::Register<TestRow>(rowURL);

    auto* view = dynamic_cast<TestPanel*>(ui::Packages::CreateObject("Fixture", "Panel"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->resourceURL(), panelURL);
    // The hook ran once everything existed.
    EXPECT_EQ(view->seen.controllers, 1);
    EXPECT_EQ(view->seen.children, 11);
    EXPECT_EQ(view->seen.transitions, 1);
    ASSERT_NE(view->m_c1, nullptr);
    EXPECT_EQ(view->m_c1->name(), "c1");
    EXPECT_EQ(view->m_c1->pageCount(), 3);
    ASSERT_NE(view->m_bg, nullptr);
    EXPECT_EQ(view->m_bg->name(), "bg");
    ASSERT_NE(view->m_t0, nullptr);
    EXPECT_EQ(view->m_t0->name(), "t0");
    // Children placed in a design are built as their item's class.
    auto* ok = view->GetChild<TestButton>("ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->m_button, nullptr);
    EXPECT_EQ(ok->m_button->name(), "button");
    EXPECT_TRUE(ok->sound);
    EXPECT_EQ(ok->x(), 10);
    EXPECT_EQ(ok->y(), 150);
    EXPECT_EQ(ok->title(), "OK");
    // TestButton is registered for OkButton alone, so tab is a second placement of that item, with
    // a title of its own.
    EXPECT_NE(view->GetChild<TestButton>("tab"), nullptr);
    EXPECT_EQ(view->GetChild<ui::Button>("tab")->title(), "去C");
    EXPECT_NE(view->GetChild<TestRow>("row"), nullptr);
    // By URL, and rows from the pool.
    EXPECT_NE(dynamic_cast<TestPanel*>(ui::Packages::CreateObjectFromURL(panelURL)), nullptr);
    // The two panels built above each made a TestRow for their row child, so the count starts over
    // here.
    TestRow::constructed = 0;
    auto& pool = ui::ObjectPool::Get();
    auto* row = dynamic_cast<TestRow*>(pool.GetObject(rowURL));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TestRow::constructed, 1);
    pool.ReturnObject(row);
    EXPECT_EQ(pool.count(rowURL), 1u);
    // The same pointer with the count still at 1: a pooled row comes back without a second
    // OnConstruct, so the hook can't be relied on to reset its state.
    EXPECT_EQ(pool.GetObject(rowURL), row);
    EXPECT_EQ(TestRow::constructed, 1);

    // Re-registration replaces; registrations outlive the package.
    ui::ObjectFactory::Register<OtherRow>(rowURL);
    // The pool handed out its one row just above, so it has to build here, which is what brings in
    // the new class.
    EXPECT_NE(dynamic_cast<OtherRow*>(pool.GetObject(rowURL)), nullptr);
    ui::Packages::Remove("Fixture");
    EXPECT_EQ(ui::Packages::CreateObject("Fixture", "Panel"), nullptr);
    ASSERT_TRUE(AddFixture());
    auto* again = dynamic_cast<TestPanel*>(ui::Packages::CreateObject("Fixture", "Panel"));
    ASSERT_NE(again, nullptr);
    // Reloading gives the same URLs, since they are made from ids in the package, so the earlier
    // registrations match again, nested row included.
    EXPECT_NE(again->GetChild<OtherRow>("row"), nullptr);
    // Objects built from a removed package keep working.
    root()->AddChild(view);
    Step(1);
}

TEST_F(PackageTest, UnregisteredItemsGetTheirKindsClass) {
    ASSERT_TRUE(AddFixture());
    ui::Object* o = ui::Packages::CreateObject("Fixture", "Panel");
    auto* view = dynamic_cast<ui::Component*>(o);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetChild<ui::Button>("ok"), nullptr);
    EXPECT_NE(view->GetChild<ui::Image>("pic"), nullptr);
    EXPECT_NE(view->GetChild<ui::TextField>("label"), nullptr);
    EXPECT_NE(view->GetChild<ui::Group>("grp"), nullptr);
    EXPECT_NE(dynamic_cast<ui::Image*>(ui::Packages::CreateObject("Fixture", "Icon")), nullptr);
    EXPECT_EQ(ui::Packages::CreateObject("Fixture", "Missing"), nullptr);
}

TEST_F(PackageTest, AFailingConstructionHookDeliversNothing) {
    ASSERT_TRUE(AddFixture());
    size_t before = ui::Stage::Get().liveObjects();
    ui::ObjectFactory::Register<Throwing>(ui::Packages::GetItemURL("Fixture", "OkButton"));
    eng::LogCapture cap;
    EXPECT_EQ(ui::Packages::CreateObject("Fixture", "OkButton"), nullptr);
    // Panel has no registered class of its own; its ok child throws, and the half-built panel must
    // go together with the children it already has.
    EXPECT_EQ(ui::Packages::CreateObject("Fixture", "Panel"), nullptr);  // through a nested child
    EXPECT_TRUE(cap.Contains("child 1 is not a text"));
    // Disposed objects are freed at the end of a frame, so the count is compared only after a
    // step.
    Step(1);
    EXPECT_EQ(ui::Stage::Get().liveObjects(), before);
}

TEST_F(PackageTest, AMissingAtlasStillLoads) {
    eng::LogCapture cap;
    ui::Package* p = AddFixture("NoAtlas");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(cap.Contains("atlas missing"));
    auto* box = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("NoAtlas", "Box"));
    ASSERT_NE(box, nullptr);
    auto* pic = box->GetChild<ui::Image>("pic");
    ASSERT_NE(pic, nullptr);
    // The sprite entry exists while its texture is null, so code that draws has to check the
    // texture as well as the sprite.
    ASSERT_TRUE(pic->sprite());
    EXPECT_FALSE(pic->sprite()->texture);
    root()->AddChild(box);
    Step(1);  // draws nothing, fails nothing
}

TEST_F(PackageTest, AResourceLoaderReplacesTheAtlas) {
    std::string asked;
    auto skin = eng::Texture::Create(64, 64, "skin");
    ui::Package* p = ui::Packages::Add(qtest::FixturePath("ui/Fixture"), [&](const std::string& name) {
        asked = name;
        return skin;
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(asked, qtest::FixturePath("ui/Fixture") + "@atlas0");
    EXPECT_EQ(p->GetSprite("red")->texture, skin);
    // Adding a loaded package gives back the existing one, so it has to go before the second
    // loader can be tried.
    ui::Packages::Remove("Fixture");
    // A null answer: no images, the package still loads.
    p = ui::Packages::Add(qtest::FixturePath("ui/Fixture"), [](const std::string&) { return nullptr; });
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->GetSprite("red")->texture);
    EXPECT_NE(ui::Packages::CreateObject("Fixture", "Panel"), nullptr);
}

TEST_F(PackageTest, BadPackagesAreRefused) {
    // The error field is a fragment of the expected message, not all of it. An empty array is
    // valid JSON but no object, so it shares its message with text that doesn't parse.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{not json", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"name":"X","id":"short"})", "8 characters"},
        {R"({"name":"X","id":"abcdefgh","items":[{"id":"A_B","name":"i"}]})", "bad id"},
        {R"({"name":"X","id":"abcdefgh","items":[{"id":"aaaaa","name":"i"},{"id":"aaaaa","name":"j"}]})",
         "duplicate item id"},
        {R"({"name":"X","id":"abcdefgh","sprites":{"s":{"rect":["a",0,1,1]}}})", "malformed"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_EQ(ui::Packages::AddFromText(c.text, "UI/X", {}, &err), nullptr);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        // A refused package must leave nothing registered, even when its name was readable, as in
        // the cases named X.
        EXPECT_EQ(ui::Packages::Get("X"), nullptr);
    }
    eng::LogCapture cap;
    EXPECT_EQ(ui::Packages::Add("UI/DoesNotExist"), nullptr);
    EXPECT_TRUE(cap.Contains("not found"));
}

TEST_F(PackageTest, LaterKindsAndTheLoaderClassPlugIn) {
    class TestLoader : public ui::Component {
    public:
        std::string url;
        void SetupFromChild(const nlohmann::json& j, ui::BuildContext& ctx) override {
            // value() falls back to an empty string when the key is absent. The override reads its
            // own key, then passes the same JSON on to the base.
            url = j.value("url", "");
            ui::Component::SetupFromChild(j, ctx);
        }
    };
    class TestList : public ui::Component {
    public:
        std::string defaultItem;
        void SetupFromChild(const nlohmann::json& j, ui::BuildContext& ctx) override {
            defaultItem = j.value("defaultItem", "");
            ui::Component::SetupFromChild(j, ctx);
        }
    };
    ui::ObjectFactory::SetLoaderClass<TestLoader>();
    ui::ObjectFactory::SetKindClass("list", [] { return std::make_unique<TestList>(); });
    const char* text = R"({"name":"Plug","id":"plug0001","items":[
        {"id":"aaaaa","name":"Row","kind":"component","size":[10,10]},
        {"id":"bbbbb","name":"Screen","kind":"component","size":[100,100],"children":[
          {"type":"loader","name":"icon","url":"ui://plug0001aaaaa","size":[20,20]},
          {"type":"list","name":"list","defaultItem":"Row","xy":[0,30]}]}]})";
    ASSERT_NE(ui::Packages::AddFromText(text, "UI/Plug"), nullptr);
    auto* s = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Plug", "Screen"));
    ASSERT_NE(s, nullptr);
    auto* loader = s->GetChild<TestLoader>("icon");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->url, "ui://plug0001aaaaa");
    EXPECT_EQ(loader->width(), 20);
    auto* list = s->GetChild<TestList>("list");
    ASSERT_NE(list, nullptr);
    // TestList copies the raw JSON value, so Row stays a plain name here and isn't turned into a
    // URL.
    EXPECT_EQ(list->defaultItem, "Row");
    EXPECT_EQ(list->y(), 30);
}

}  // namespace
