// quillora-preview: renders one item of a UI package, with chosen controller
// pages, on the headless backend and writes it as a PNG.
//
//   quillora-preview PACKAGE ITEM [CONTROLLER=PAGE | text:CHILD=TEXT | focus:CHILD ...] OUT.png
//
// PACKAGE is a package path without extension ("UI/EventEditor", relative to
// the resources, or absolute) or the name of a built-in package
// ("EventEditor"). CONTROLLER names a controller of the item, or of a child
// reached by a dotted path of child names ("top.c1"); PAGE is a page index or
// a page name. text:CHILD=TEXT sets the text of a child (a dotted path of
// child names, "" for the item itself); focus:CHILD gives an input the
// focus, as a tap would.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "ui/ui.h"

namespace {

constexpr const char* kUsage =
    "usage: quillora-preview PACKAGE ITEM [CONTROLLER=PAGE | text:CHILD=TEXT | focus:CHILD ...] OUT.png\n"
    "  PACKAGE          package path without .json (UI/EventEditor, /abs/path/Pkg) or a built-in name\n"
    "  ITEM             item name (or its id) in the package\n"
    "  CONTROLLER=PAGE  page index or name of a controller of the item; child.path.c1=PAGE for a child's\n"
    "  text:CHILD=TEXT  sets the text of a child (dotted path of child names; text:=TEXT for the item)\n"
    "  focus:CHILD      gives the input CHILD the focus (caret and focus frame)\n"
    "  OUT.png          the picture, the item's size\n";

struct PageChoice {
    std::string path;  // dotted child names, then the controller
    std::string page;
};

struct TextChoice {
    std::string path;  // dotted child names
    std::string text;
    bool focus = false;  // give it the focus instead
};

// The object a dotted path of child names reaches, or nullptr with the reason.
ui::Object* FindChild(ui::Object* top, const std::string& path, std::string& why) {
    ui::Object* o = top;
    size_t start = 0;
    while (!path.empty()) {
        size_t dot = path.find('.', start);
        std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto* c = dynamic_cast<ui::Component*>(o);
        ui::Object* next = c ? c->GetChild(name) : nullptr;
        if (!next) {
            why = "no child \"" + name + "\" in " + (o == top ? std::string("the item") : o->name());
            return nullptr;
        }
        o = next;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return o;
}

int Fail(const std::string& msg, int code = 1) {
    std::fprintf(stderr, "quillora-preview: %s\n", msg.c_str());
    return code;
}

ui::Package* LoadPackage(const std::string& arg) {
    namespace fs = std::filesystem;
    std::string path = arg;
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
    auto exists = [](const std::string& p) {
        std::string full = p.empty() || p[0] != '/' ? eng::Paths::ResourcesRoot() + "/" + p : p;
        std::error_code ec;
        return fs::is_regular_file(full + ".json", ec);
    };
    if (!exists(path) && path.find('/') == std::string::npos && exists("UI/" + path)) path = "UI/" + path;
    return ui::Packages::Add(path);
}

// The controller a choice names, or nullptr with the reason.
ui::Controller* FindController(ui::Component* top, const std::string& path, std::string& why) {
    ui::Component* c = top;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) break;
        std::string name = path.substr(start, dot - start);
        auto* next = c->GetChild<ui::Component>(name);
        if (!next) {
            why = "no component child \"" + name + "\" in " + (c == top ? std::string("the item") : c->name());
            return nullptr;
        }
        c = next;
        start = dot + 1;
    }
    std::string name = path.substr(start);
    ui::Controller* ctrl = c->GetController(name);
    if (!ctrl) why = "no controller \"" + name + "\"" + (c == top ? std::string() : " in " + c->name());
    return ctrl;
}

int PageIndex(const ui::Controller& c, const std::string& page) {
    int n = 0;
    auto [p, ec] = std::from_chars(page.data(), page.data() + page.size(), n);
    if (ec == std::errc() && p == page.data() + page.size()) return n >= 0 && n < c.pageCount() ? n : -1;
    return c.PageIndex(page);
}

int Preview(const std::string& pkgArg, const std::string& itemArg, const std::vector<PageChoice>& pages,
            const std::vector<TextChoice>& texts, const std::string& out) {
    eng::Engine& engine = eng::Engine::Get();
    // A first backend so the toolkit can start; it is replaced by one of the item's size.
    engine.SetBackend(eng::Backend::CreateHeadless(ui::Root::kDesignWidth, ui::Root::kDesignHeight));
    if (!engine.backend()) return Fail(std::string("cannot start the headless display: ") + SDL_GetError());
    ui::Package* pkg = LoadPackage(pkgArg);
    if (!pkg) return Fail("cannot load the package " + pkgArg);
    const ui::PackageItem* item = pkg->GetItem(itemArg);
    if (!item) item = pkg->GetItemById(itemArg);
    if (!item) return Fail("no item \"" + itemArg + "\" in the package " + pkg->name());
    ui::Object* obj = ui::Packages::CreateObjectFromURL(item->url);
    if (!obj) return Fail("the item " + item->name + " cannot be built");

    if (!pages.empty()) {
        auto* comp = dynamic_cast<ui::Component*>(obj);
        if (!comp) return Fail("the item " + item->name + " has no controllers");
        for (auto& pc : pages) {
            std::string why;
            ui::Controller* c = FindController(comp, pc.path, why);
            if (!c) return Fail(why);
            int i = PageIndex(*c, pc.page);
            if (i < 0)
                return Fail("controller " + pc.path + " has no page \"" + pc.page + "\" (" +
                            std::to_string(c->pageCount()) + " pages)");
            c->SetSelectedIndexSilently(i);
        }
    }

    std::vector<ui::Handle<ui::TextInput>> focus;
    for (auto& tc : texts) {
        std::string why;
        ui::Object* o = FindChild(obj, tc.path, why);
        if (!o) return Fail(why);
        if (!tc.focus) {
            o->SetText(tc.text);
            continue;
        }
        auto* in = dynamic_cast<ui::TextInput*>(o);
        if (!in) return Fail(tc.path + " is not an input");
        focus.emplace_back(in);
    }

    int w = std::max(1, static_cast<int>(std::ceil(obj->width())));
    int h = std::max(1, static_cast<int>(std::ceil(obj->height())));
    engine.SetBackend(eng::Backend::CreateHeadless(w, h));
    if (!engine.backend()) return Fail(std::string("cannot make a picture of that size: ") + SDL_GetError());
    ui::Root* root = ui::Root::Get();
    root->SetDesignSize(w, h);
    root->Fit(w, h);
    // A light backdrop, so transparent parts read as empty.
    auto* backdrop = ui::New<ui::Graph>();
    backdrop->DrawRect(static_cast<float>(w), static_cast<float>(h), 0, eng::Color{}, eng::Color::FromHex("#F0F0F0"));
    root->AddChild(backdrop);
    obj->SetXY(0, 0);
    obj->SetPivot(0, 0, false);
    root->AddChild(obj);
    for (auto& h : focus)
        if (ui::TextInput* in = h.get()) in->RequestFocus();
    // A few frames: rows and page rules settle, timers start.
    for (int i = 0; i < 3; ++i) engine.Step(1.f / 30.f);
    eng::Image img = engine.backend()->ReadFrame();
    if (img.empty() || !img.SavePNG(out)) return Fail("cannot write " + out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (auto& a : args)
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    if (args.size() < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string out = args.back();
    std::vector<PageChoice> pages;
    std::vector<TextChoice> texts;
    for (size_t i = 2; i + 1 < args.size(); ++i) {
        if (args[i].rfind("text:", 0) == 0) {
            size_t eq = args[i].find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "quillora-preview: \"%s\" is not text:CHILD=TEXT\n%s", args[i].c_str(), kUsage);
                return 2;
            }
            texts.push_back({args[i].substr(5, eq - 5), args[i].substr(eq + 1), false});
            continue;
        }
        if (args[i].rfind("focus:", 0) == 0 && args[i].size() > 6) {
            texts.push_back({args[i].substr(6), "", true});
            continue;
        }
        size_t eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == args[i].size()) {
            std::fprintf(stderr, "quillora-preview: \"%s\" is not CONTROLLER=PAGE\n%s", args[i].c_str(), kUsage);
            return 2;
        }
        pages.push_back({args[i].substr(0, eq), args[i].substr(eq + 1)});
    }
    if (out.size() < 4 || out.compare(out.size() - 4, 4, ".png") != 0) {
        std::fprintf(stderr, "quillora-preview: the output must be a .png file\n%s", kUsage);
        return 2;
    }
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Paths::UseDefaults();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int rc = Preview(args[0], args[1], pages, texts, out);
    eng::Engine::Get().Shutdown();
    eng::Engine::Get().SetBackend(nullptr);
    IMG_Quit();
    SDL_Quit();
    return rc;
}
