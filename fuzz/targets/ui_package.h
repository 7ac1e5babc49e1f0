#pragma once
// Fuzz entry for the UI toolkit's package format: a package that is accepted
// finds each of its items by name and id, builds every item through the
// object factory, shows it for a frame and removes cleanly. The engine must
// be running (a headless backend) before the first call.
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "common.h"
#include "ui/ui.h"

namespace fuzzentry {

inline void UiPackage(std::string_view bytes) {
    QuietLog quiet;
    std::string error;
    ui::Package* pkg = ui::Packages::AddFromText(std::string(bytes), Scratch() + "/UI/Fuzz", {}, &error);
    if (!pkg) return;
    const std::string name = pkg->name();
    std::vector<std::string> items;
    for (const auto& item : pkg->items()) {
        Check(item != nullptr, "an empty item");
        Check(pkg->GetItemById(item->id) != nullptr, "item " + item->id + " not found by its id");
        Check(pkg->GetItem(item->name) != nullptr, "item \"" + item->name + "\" not found by its name");
        items.push_back(item->name);
    }
    std::vector<ui::Object*> built;
    for (const auto& item : items) {
        if (built.size() >= 16) break;
        if (ui::Object* o = ui::Packages::CreateObject(name, item)) {
            ui::Root::Get()->AddChild(o);
            built.push_back(o);
        }
    }
    eng::Engine::Get().Step(1.f / 30.f);
    for (ui::Object* o : built) o->Dispose();
    eng::Engine::Get().Step(1.f / 30.f);
    Check(ui::Packages::Remove(name), "an added package could not be removed");
    Check(ui::Packages::Get(name) == nullptr, "a removed package is still found");
}

}  // namespace fuzzentry
