// Every quoted include of src/ and app/ against the layer order: a file may
// include its own layer (a screen its own folder) and the layers below it.
// The build already refuses most bad includes; this names the file, the line
// and the rule, and also catches a relative path that climbs out of a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// Drops empty parts, so "a,,b," gives just a and b, and an empty string gives an empty list. That
// lets a table entry such as "engine=" stand for a layer with nothing below it.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

// ParseRules adds each layer to both `order` and `below`, so a name taken from either can be
// looked up in `below`. A layer's own name is not expected in its set: CheckIncludes passes a
// file's own folder before it looks there.
struct Rules {
    std::vector<std::string> order;                      // the layers, lowest first
    std::map<std::string, std::set<std::string>> below;  // what a layer may include besides itself
    std::set<std::string> screenFolders;                 // the folders of `screens`
};

// The build's table, "layer=dep,dep|layer=..." and "folder,folder".
Rules ParseRules(const std::string& rules, const std::string& folders) {
    Rules r;
    for (const auto& entry : Split(rules, '|')) {
        // An entry without "=" is a bare layer name: `eq` is then npos and substr(0, npos) takes
        // the whole entry.
        auto eq = entry.find('=');
        std::string layer = entry.substr(0, eq);
        r.order.push_back(layer);
        // The lookup creates the set even when no dependencies follow. UnitOf recognises a layer
        // by its key here, and later at() calls would throw without it.
        auto& set = r.below[layer];
        if (eq != std::string::npos)
            for (const auto& d : Split(entry.substr(eq + 1), ',')) set.insert(d);
    }
    for (const auto& f : Split(folders, ',')) r.screenFolders.insert(f);
    return r;
}

// A folder of the tree and the layer it belongs to.
struct Unit {
    std::string folder, layer;
};

// Reads only the leading folders of a path relative to the root: "src/data/sub/d.cpp" belongs to
// data however deep it lies. Paths that are neither under app/ nor inside a known folder of src/
// give nothing.
std::optional<Unit> UnitOf(const fs::path& rel, const Rules& r) {
    auto it = rel.begin();
    if (it == rel.end()) return std::nullopt;
    std::string top = it->string();
    if (top == "app") return Unit{"app", "app"};
    if (top != "src" || ++it == rel.end()) return std::nullopt;
    std::string folder = it->string();
    if (++it == rel.end()) return std::nullopt;  // a file directly in src/
    // A screen folder keeps its own name as `folder` while sharing the layer "screens".
    // CheckIncludes needs both to tell a file's own folder from a peer's.
    if (r.screenFolders.count(folder)) return Unit{folder, "screens"};
    if (r.below.count(folder)) return Unit{folder, folder};
    return std::nullopt;
}

// The list for a fault message: the folder itself, then what it may include in the table's order,
// lowest first, as in "data, engine". The unit's layer must be a key of `below`, or at() throws;
// the caller has already let "app" files pass by then.
std::string Allowed(const Unit& u, const Rules& r) {
    std::string s = u.folder;
    for (const auto& layer : r.order)
        if (r.below.at(u.layer).count(layer)) s += ", " + layer;
    return s;
}

// The name in an `#include "..."` line (not <...>), or nothing.
std::optional<std::string> QuotedInclude(const std::string& line) {
    // Blanks are allowed before "#", after it and after "include", as the preprocessor allows
    // them. A line starting with "//" fails here, because its first visible character is not "#".
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return std::nullopt;
    size_t end = line.find('"', i + 1);
    if (end == std::string::npos) return std::nullopt;
    // For `#include "a.h"` the quotes stand at 9 and 13, so this takes 13 - 9 - 1 = 3 characters
    // from 10.
    return line.substr(i + 1, end - i - 1);
}

// `files` also counts files that lie in no layer, and `includes` also counts names that resolve to
// nothing. Faults come in path order, then line order.
struct Report {
    int files = 0, includes = 0;
    std::vector<std::string> faults;
};

// Resolves an include as the compiler does: beside the including file first,
// then as "<layer>/..." from src/.
std::optional<fs::path> Resolve(const fs::path& root, const fs::path& rel, const std::string& inc) {
    // Normalising folds the ".." parts away without touching the disk: "../../shell/s.h" seen from
    // src/data/sub/ becomes src/shell/s.h. UnitOf then sees the folder really reached, not the one
    // the path started from.
    for (const fs::path& cand : {(rel.parent_path() / inc).lexically_normal(), (fs::path("src") / inc).lexically_normal()}) {
        // A leading ".." left after normalising means the path climbs above the root, so it can't
        // be a file of the tree.
        if (cand.empty() || *cand.begin() == "..") continue;
        // The root is used only for the disk check; the path returned stays relative, as UnitOf
        // expects.
        if (fs::is_regular_file(root / cand)) return cand;
    }
    return std::nullopt;
}

Report CheckIncludes(const fs::path& root, const Rules& r) {
    Report rep;
    std::vector<fs::path> files;
    for (const char* top : {"src", "app"}) {
        // The small trees of the tests often have only one of the two folders, and the iterator
        // would throw on a missing one.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inc"))
                files.push_back(fs::relative(e.path(), root));
        }
    }
    // Directory iteration has no fixed order. Sorting keeps the report stable and lets
    // CatchesEachKindOfBadInclude compare faults by index.
    std::sort(files.begin(), files.end());
    for (const auto& rel : files) {
        ++rep.files;
        auto fault = [&](int line, const std::string& what) {
            rep.faults.push_back(rel.generic_string() + ":" + std::to_string(line) + ": " + what);
        };
        auto unit = UnitOf(rel, r);
        if (!unit) {
            fault(0, "the file lies in no layer's folder (src/<layer>/ or app/)");
            continue;
        }
        std::ifstream in(root / rel);
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            auto quoted = QuotedInclude(text);
            if (!quoted) continue;
            ++rep.includes;
            const std::string& inc = *quoted;
            std::string shown = "#include \"" + inc + "\"";
            auto target = Resolve(root, rel, inc);
            if (!target) {
                fault(n, shown + " names no file of the tree (includes are \"<layer>/...\" or beside the file)");
                continue;
            }
            auto to = UnitOf(*target, r);
            if (!to) {
                fault(n, shown + " reaches " + target->generic_string() + ", which lies in no layer");
                continue;
            }
            // A file's own folder is open to it, and app/ may include any layer. This must come
            // before the lookups in `below`, which has no entry for "app".
            if (to->folder == unit->folder || unit->layer == "app") continue;
            // Two different screen folders share one layer, so they get a message of their own in
            // place of the general one about direction.
            if (to->layer == "screens" && unit->layer == "screens") {
                fault(n, shown + ": screen folders are peers; " + unit->folder + " may not include " + to->folder +
                             " (open its screens by their registered names)");
                continue;
            }
            // Only direct membership counts: the table has to list every lower layer a layer may
            // use, because nothing is followed from one entry to the next.
            if (to->layer != "app" && r.below.at(unit->layer).count(to->layer)) continue;
            fault(n, shown + " points up or sideways: " + unit->folder + " may include only " + Allowed(*unit, r));
        }
    }
    return rep;
}

// Parsed once, on the first call, and shared by the tests through a const reference.
const Rules& BuildRules() {
    static const Rules r = ParseRules(QUILLORA_LAYER_RULES, QUILLORA_SCREEN_FOLDERS);
    return r;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

TEST(Layers, EveryIncludeOfTheTreeFollowsTheOrder) {
    Report rep = CheckIncludes(QUILLORA_SOURCE_ROOT, BuildRules());
    // Guards against a scan that silently finds nothing.
    EXPECT_GT(rep.files, 100);
    EXPECT_GT(rep.includes, 1000);
    EXPECT_TRUE(rep.faults.empty()) << Join(rep.faults);
}

// The build's table keeps the order: engine <- ui, device <- data <-
// ui_bindings <- shell <- world <- screens.
TEST(Layers, TheBuildsTableKeepsTheOrder) {
    const Rules& r = BuildRules();
    struct Case {
        const char* layer;
        std::set<std::string> below;
    };
    const Case cases[] = {
        {"engine", {}},
        {"ui", {"engine"}},
        {"device", {"engine"}},
        {"data", {"engine"}},
        {"ui_bindings", {"data", "ui", "engine"}},
        {"shell", {"ui_bindings", "data", "ui", "device", "engine"}},
        {"world", {"shell", "ui_bindings", "data", "ui", "device", "engine"}},
        {"screens", {"world", "shell", "ui_bindings", "data", "ui", "device", "engine"}},
    };
    // Equal sizes together with the lookups below make the two sets of layers match exactly, so a
    // layer added to the build's table fails here until it is listed above.
    ASSERT_EQ(r.below.size(), std::size(cases));
    for (const auto& c : cases) {
        // Stops the test before at() would throw on a missing layer.
        ASSERT_TRUE(r.below.count(c.layer)) << c.layer;
        EXPECT_EQ(r.below.at(c.layer), c.below) << c.layer;
    }
    EXPECT_EQ(r.screenFolders, (std::set<std::string>{"projects", "map_editor", "events", "runtime", "database_editor"}));
}

// The check itself, on small trees written to a temporary folder.
TEST(Layers, CatchesEachKindOfBadInclude) {
    // `files` maps a path under the temporary root to its text. `want` must follow the sorted
    // order of the paths, because faults are matched by position.
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<std::string> want;  // one fault per entry, each holding this text
    };
    // Serves as the text of any header whose content doesn't matter to the case.
    const std::string engineH = "#pragma once\n";
    // The folder names must be ones the build's table knows, since these trees are checked with
    // the real rules. An expected text may stop early: "world, engine" matches although more
    // layers follow it in the message.
    const Case cases[] = {
        {"own and lower layers",
         {{"src/engine/e.h", engineH},
          {"src/data/d.h", "#pragma once\n#include \"engine/e.h\"\n"},
          {"src/data/d.cpp", "#include \"d.h\"\n  #  include \"data/d.h\"\n#include <shell/s.h>\n// #include \"shell/s.h\"\n"},
          {"src/events/ev.cpp", "#include \"events/ev.h\"\n#include \"world/w.h\"\n#include \"data/d.h\"\n"},
          {"src/events/ev.h", engineH},
          {"src/world/w.h", engineH},
          {"app/a.cpp", "#include \"events/ev.h\"\n#include \"b.h\"\n"},
          {"app/b.h", engineH}},
         {}},
        {"up",
         {{"src/shell/s.h", engineH}, {"src/data/d.cpp", "// data\n#include \"shell/s.h\"\n"}},
         {"src/data/d.cpp:2: #include \"shell/s.h\" points up or sideways: data may include only data, engine"}},
        {"sideways between the toolkit and the devices",
         {{"src/device/p.h", engineH}, {"src/ui/u.cpp", "#include \"device/p.h\"\n"}},
         {"src/ui/u.cpp:1: #include \"device/p.h\" points up or sideways: ui may include only ui, engine"}},
        {"a screen folder into another",
         {{"src/map_editor/m.h", engineH}, {"src/events/e.cpp", "#include \"map_editor/m.h\"\n"}},
         {"src/events/e.cpp:1: #include \"map_editor/m.h\": screen folders are peers; events may not include "
          "map_editor"}},
        {"world into a screen folder",
         {{"src/runtime/r.h", engineH}, {"src/world/w.cpp", "#include \"runtime/r.h\"\n"}},
         {"src/world/w.cpp:1: #include \"runtime/r.h\" points up or sideways: world may include only world, engine"}},
        {"a relative path out of the folder",
         {{"src/shell/s.h", engineH}, {"src/data/sub/d.cpp", "#include \"../../shell/s.h\"\n"}},
         {"src/data/sub/d.cpp:1: #include \"../../shell/s.h\" points up or sideways"}},
        {"a layer into the program",
         {{"app/first.h", engineH}, {"src/shell/s.cpp", "#include \"../../app/first.h\"\n"}},
         {"src/shell/s.cpp:1: #include \"../../app/first.h\" points up or sideways"}},
        {"a header that does not exist",
         {{"src/data/d.cpp", "\n\n#include \"data/missing.h\"\n"}},
         {"src/data/d.cpp:3: #include \"data/missing.h\" names no file of the tree"}},
        {"a file outside every layer",
         {{"src/tools/t.cpp", "\n"}, {"src/loose.h", "\n"}},
         {"src/loose.h:0: the file lies in no layer's folder", "src/tools/t.cpp:0: the file lies in no layer's folder"}},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that files of one tree can't satisfy an include in the
        // next.
        qtest::TempDir tmp;
        for (const auto& [path, text] : c.files) {
            fs::path p = fs::path(tmp.path()) / path;
            fs::create_directories(p.parent_path());
            // The unnamed stream closes at the end of this statement, so the text is on disk
            // before CheckIncludes reads it.
            std::ofstream(p) << text;
        }
        Report rep = CheckIncludes(tmp.path(), BuildRules());
        EXPECT_EQ(rep.files, static_cast<int>(c.files.size())) << c.name;
        // Must stop on a mismatch, as the loop below indexes `faults` by the size of `want`.
        ASSERT_EQ(rep.faults.size(), c.want.size()) << c.name << "\n" << Join(rep.faults);
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_NE(rep.faults[i].find(c.want[i]), std::string::npos) << c.name << "\n" << rep.faults[i];
    }
}

}  // namespace
