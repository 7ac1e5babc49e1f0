// The generator's own lint in CI: the package files against the item table,
// and the committed classes against what the table generates. The lint lives
// only in the generator (tools/uigen.py --check); the cases below show that it
// catches each kind of difference, on a copy of the tree in a temporary folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/tools.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";

fs::path SourceRoot() { return fs::path(qtest::FixturePath("")).parent_path().parent_path().parent_path(); }

struct Outcome {
    int code = -1;
    std::string out;
};

// Runs python3 with the arguments in the folder, output and errors together.
Outcome Python(const fs::path& cwd, std::vector<std::string> args) {
    Outcome r;
    int out[2];
    if (::pipe(out) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string dir = cwd.string();
    args.insert(args.begin(), kPython);
    // Started through env so the child runs in the folder (POSIX spawn has no chdir here).
    std::vector<std::string> full = {"/usr/bin/env", "-C", dir};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return r;
    }
    std::array<char, 4096> buf;
    for (ssize_t n; (n = ::read(out[0], buf.data(), buf.size())) > 0;) r.out.append(buf.data(), n);
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    return r;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// What the generator reads and checks, copied: the tools, the packages, the
// component classes and the class shapes of the tests.
class UigenCopy : public ::testing::Test {
protected:
    void SetUp() override {
        QTEST_REQUIRE_TOOL(kPython);
        fs::path src = SourceRoot();
        for (const char* rel : {"tools", "resources/UI", "src/ui_bindings", "tests/ui_bindings/generated"}) {
            fs::create_directories(root() / rel);
            fs::copy(src / rel, root() / rel, fs::copy_options::recursive);
        }
        editor_ = Read(package("EventEditor"));
        game_ = Read(package("RunUI"));
    }
    fs::path root() const { return tmp_.path(); }
    fs::path package(const std::string& name) const { return root() / "resources" / "UI" / (name + ".json"); }
    Outcome Check() { return Python(root(), {"tools/uigen.py", "--check"}); }
    // Changes the loaded packages with a Python statement (doc is the package,
    // item(name) one of its items) and stores them as the writer does.
    void Edit(const std::string& package, const std::string& statement) {
        std::string code =
            "import sys; sys.path.insert(0, 'tools'); import uigen\n"
            "doc = uigen.load_package('" + package + "')\n"
            "def item(n): return next(i for i in doc['items'] if i['name'] == n)\n"
            "def child(i, n): return next(c for c in item(i)['children'] if c['name'] == n)\n" +
            statement + "\nuigen.save_package('" + package + "', doc)\n";
        Outcome r = Python(root(), {"-c", code});
        ASSERT_EQ(r.code, 0) << statement << "\n" << r.out;
    }
    void Restore() {
        Write(package("EventEditor"), editor_);
        Write(package("RunUI"), game_);
    }

    qtest::TempDir tmp_;
    std::string editor_, game_;
};

TEST(UigenCheck, PackagesAndGeneratedClassesMatchTheTable) {
    QTEST_REQUIRE_TOOL(kPython);
    fs::path root = SourceRoot();
    ASSERT_TRUE(fs::exists(root / "tools" / "uigen.py"));
    Outcome r = Python(root, {"tools/uigen.py", "--check"});
    EXPECT_EQ(r.code, 0) << r.out;
}

// Run on the committed packages with nothing to add, the writer changes no byte.
TEST_F(UigenCopy, TheWriterIsAFixedPoint) {
    Outcome r = Python(root(), {"tools/uigen.py"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Read(package("EventEditor")), editor_);
    EXPECT_EQ(Read(package("RunUI")), game_);
    EXPECT_NE(r.out.find("EventEditor: 0 items added, file unchanged"), std::string::npos) << r.out;
}

// The check fails when the writer would change the file, and passes once the
// writer has run.
TEST_F(UigenCopy, TheCheckFailsWhenTheWriterWouldChangeAByte) {
    struct Case {
        const char* name;
        std::string text;  // the package file as a hand edit left it
        const char* want;
    };
    std::string oneLine = editor_;
    // Two children of one item joined on one line.
    auto nl = oneLine.find("},\n", oneLine.find("\"children\": [\n"));
    ASSERT_NE(nl, std::string::npos);
    oneLine.replace(nl, 3, "}, ");
    std::string crlf;
    for (char c : editor_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Case cases[] = {
        {"two children on one line", oneLine, "EventEditor.json: not in the form tools/uigen.py writes it"},
        {"no newline at the end", editor_.substr(0, editor_.size() - 1), "not in the form"},
        {"Windows line ends", crlf, "not in the form"},
    };
    for (const auto& c : cases) {
        Write(package("EventEditor"), c.text);
        Outcome bad = Check();
        EXPECT_EQ(bad.code, 1) << c.name;
        EXPECT_NE(bad.out.find(c.want), std::string::npos) << c.name << "\n" << bad.out;
        ASSERT_EQ(Python(root(), {"tools/uigen.py"}).code, 0);
        EXPECT_EQ(Read(package("EventEditor")), editor_) << c.name;
        Outcome good = Check();
        EXPECT_EQ(good.code, 0) << c.name << "\n" << good.out;
    }
}

// Each kind of difference between a package and the item table.
TEST_F(UigenCopy, TheLintCatchesEveryKindOfMismatch) {
    struct Case {
        const char* package;
        const char* edit;
        const char* want;  // empty: the check passes
    };
    const Case cases[] = {
        {"EventEditor", "item('AniItem')['controllers'][0]['pages'] = ['up', 'down']",
         "item AniItem controller button has 2 pages, the table says 4"},
        {"EventEditor", "item('EditAniPanel')['controllers'][0]['pages'] = ['a', 'b', 'c', 'd', 'e']",
         "item EditAniPanel controller c1 has 5 pages, the table says 3"},
        // A count instead of page names is what the loader takes too.
        {"EventEditor", "item('EditAniPanel')['controllers'][0]['pages'] = 3", ""},
        {"EventEditor", "item('EditAniPanel')['controllers'][0]['pages'] = []", "controller c1 has no pages"},
        {"EventEditor", "item('AniItem')['controllers'][0]['name'] = 'state'",
         "item AniItem controllers ['state'], the table says ['button']"},
        {"EventEditor", "item('AniItem')['transitions'] = [{'name': 't0', 'items': []}]",
         "item AniItem transitions ['t0'], the table says []"},
        {"EventEditor", "c = item('AniItem')['children']; c[0], c[1] = c[1], c[0]",
         "item AniItem child 0 is n62 graph, the table says n59 graph"},
        {"EventEditor", "item('AniItem')['children'].pop()", "item AniItem has 2 children, the table says 3"},
        {"EventEditor", "item('AniItem')['kind'] = 'component'", "item AniItem is a component, the table says button"},
        {"EventEditor", "child('EventPanel', 'appearBtn')['ref'] = 'textBtn'",
         "item EventPanel child 6 is appearBtn textBtn, the table says appearBtn UI_textBGBtn"},
        // A plain button child must be an instance of an item without a class.
        {"EventEditor", "child('AbilityPopup', 'touch')['ref'] = 'textBtn'",
         "item AbilityPopup child 5 is touch textBtn, the table says touch button"},
        {"EventEditor", "child('AbilityPopup', 'n0')['type'] = 'image'",
         "item AbilityPopup child 0 is n0 image, the table says n0 graph"},
        {"RunUI", "item('EquiPanel')['children'] = [c for c in item('EquiPanel')['children'] if c['name'] != 'descript']",
         "panel EquiPanel lacks child descript"},
        {"RunUI", "child('EquiPanel_Land', 'equi')['type'] = 'text'", "panel EquiPanel_Land child equi is not of list"},
        {"RunUI", "doc['items'] = [i for i in doc['items'] if i['name'] != 'EquiPanel_Land']",
         "RunUI: item EquiPanel_Land missing"},
        {"RunUI", "doc['id'] = 'zzzzzzzz'", "RunUI: id is 'zzzzzzzz'"},
    };
    for (const auto& c : cases) {
        Restore();
        Edit(c.package, c.edit);
        Outcome r = Check();
        if (!*c.want) {
            EXPECT_EQ(r.code, 0) << c.edit << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(r.code, 1) << c.edit << "\n" << r.out;
        EXPECT_NE(r.out.find(c.want), std::string::npos) << c.edit << "\n" << r.out;
    }
}

}  // namespace
