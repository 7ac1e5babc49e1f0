/*
 * Brings the program up in one of two modes chosen by a small start-up record. Awake wires the log
 * switch, the toast and the device id, loads the emoji package, reads the record and branches on
 * its type. Both modes install a texture loader and a popup factory before any screen is pushed.
 * The game pushes its first screen right after loading the project data, while the editor waits
 * for the storage permission and pushes from OnPermission. Without a usable record the engine is
 * asked to quit.
 */
#include "shell/launch/Launch.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/core/json.h"
#include "data/platform.h"
#include "data/store/single_data.h"
#include "device/AndroidPermission.h"
#include "device/GetGallery.h"
#include "device/Plugins.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/SystemInfoExtension.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_Popup.h"
#include "ui_bindings/game/UI_Popup.h"

using State1_0::StateManager;
using State1_0::UState;

Launch::Launch() : Launch(Settings{}) {}
// Reading settings_ here relies on its being declared before showlog, because members are
// initialised in declaration order. The moved-from parameter must not be used instead.
Launch::Launch(Settings settings) : settings_(std::move(settings)), showlog(settings_.showlog) {}

std::optional<AppRunStateModel> Launch::ParseConfig(const std::optional<std::string>& text) {
    if (!text || jsontext::IsBlank(*text)) return std::nullopt;
    try {
        // Valid JSON that is not an object, such as a bare number or an array, gives no record and
        // no log line. Parse or conversion exceptions are logged and give the same empty result.
        if (!jsontext::Parse(*text).is_object()) return std::nullopt;
        return JsonUtil::FromJson<AppRunStateModel>(*text);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("config.txt: ") + e.what());
        return std::nullopt;
    }
}

size_t Launch::FillEmojies() {
    SingleData::Emojies.clear();
    if (ui::Package* pkg = ui::Packages::Get("EmojiRes")) {
        for (char32_t cp = kFirstEmoji; cp <= kLastEmoji; ++cp) {
            char name[16];
            // Package items are named by the code point in lower-case hex without a prefix, so
            // 0x1F600 is looked up as "1f600". Code points with no such item are left out of the
            // table.
            std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(cp));
            if (!pkg->HasItem(name)) continue;
            std::string url = pkg->GetItemURL(name);
            SingleData::Emojies[static_cast<uint32_t>(cp)] = url;
        }
    }
    return SingleData::Emojies.size();
}

void Launch::Awake() {
    // Set first so that the log calls in the rest of start-up already obey the switch.
    eng::Log::SetEnabled(showlog);
    // What the data layer asks of the device comes from here.
    DataPlatform::SetToast([](const std::string& text) { PopupManager::ShowMessage(text, true); });
    DataPlatform::SetDeviceId([] { return SystemInfoExtension::DeviceUniqueIdentifier(); });

    ui::Packages::Add("UI/EmojiRes");
    FillEmojies();

    // The start-up record always comes from the package assets.
    Config::isGame = true;
    record_ = ParseConfig(DataManager::ReadAllText("config.txt"));
    eng::Log::Info("加载配置");
    // The branches below dereference the record, so its absence has to end start-up here.
    if (!record_) {
        eng::Log::Error("config.txt is missing or holds no start-up record; quitting");
        mode_ = Mode::Quit;
        eng::Engine::Get().RequestQuit();
        return;
    }
    // False for type 1 alone. A type outside 1 to 3 therefore leaves it true, and start-up goes
    // idle with no screen pushed.
    Config::isGame = record_->type != 1;
    if (record_->type == 2 || record_->type == 3) {
        eng::Log::Info("加载游戏");
        StartGame();
    } else if (record_->type == 1) {
        // Set before StartEditor so that the font is in place when the editor's first objects are
        // made.
        ui::Config::defaultFont = kEditorFont;
        eng::Log::Info("加载编辑器");
        StartEditor();
    } else {
        mode_ = Mode::Idle;
    }
}

void Launch::StartEditor() {
    mode_ = Mode::Editor;
    ui::Packages::Add("UI/EventEditor");
    EventEditor::EventEditorBinder::BindAll();
    ui::ObjectFactory::SetLoaderClass<TextureLoader>();
    PopupManager::SetCompoment([](const std::string& text) -> ui::Object* {
        eng::Log::Info("showpop");
        auto* pop = EventEditor::UI_Popup::CreateInstance();
        if (pop && pop->m_title) pop->m_title->SetText(text);
        return pop;
    });
    // Where no picker window can open (headless, no zenity), a path is typed.
    GetGallery::SetPathAsker([](const std::string& prompt, std::function<void(const std::string&)> answer) {
        // Both dialog callbacks share one copy of the answer. Whichever runs first calls it and
        // sets it to null, so the asker is answered at most once; cancelling answers with an empty
        // path.
        auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(answer));
        DialogManager::ShowInput(
            prompt, "",
            [shared](const std::string& text) {
                if (*shared) (*shared)(text);
                *shared = nullptr;
                return true;
            },
            [shared] {
                if (*shared) (*shared)("");
                *shared = nullptr;
            });
    });
    // The answer may arrive after this component is gone, so the callback holds a handle and not
    // the raw pointer.
    eng::Handle<Launch> self(this);
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [self](bool granted) {
        if (Launch* l = self.get()) l->OnPermission(granted);
    });
}

void Launch::OnPermission(bool granted) {
    if (granted) {
        // The flag is set only at the end of a granted pass, so a repeated grant neither starts
        // the statistics again nor pushes a second screen. A refusal leaves it clear, and a later
        // grant still goes through.
        if (isrequest) return;
        device::StatisticsService& stats = device::Plugins::Statistics();
        stats.Start(settings_.appKey, settings_.channel, true, false, Config::Version);
        stats.SetAccount(stats.GetStatisticsId());
        PushFirstScreen(kEditorFirstScreen);
        isrequest = true;
        return;
    }
    eng::Log::Info("request permission");
    // Both dialog callbacks quit, so no choice leads on without the permission.
    auto quit = [] { eng::Engine::Get().RequestQuit(); };
    DialogManager::ShowNormal(kPermissionRefused, quit, quit);
}

void Launch::StartGame() {
    mode_ = Mode::Game;
    ui::ObjectFactory::SetLoaderClass<TextureLoader>();
    PopupManager::SetCompoment([](const std::string& text) -> ui::Object* {
        eng::Log::Info("showpop");
        auto* pop = RunUI::UI_Popup::CreateInstance();
        if (pop && pop->m_title) pop->m_title->SetText(text);
        return pop;
    });
    // Loading comes before the push so that the first screen finds the project data. A failed load
    // is logged and the screen is pushed all the same.
    ProjectLoadResult loaded = SingleData::Load();
    if (!loaded.ok) eng::Log::Error(loaded.message + " (" + loaded.error + ")");
    PushFirstScreen(kGameFirstScreen);
}

void Launch::PushFirstScreen(const char* typeName) {
    UState* screen = UState::CreateCS(typeName, typeName);
    // Null means no class could be made for the name; the error is logged and the state stack
    // stays as it was.
    if (!screen) {
        eng::Log::Error(std::string("no screen class ") + typeName);
        return;
    }
    StateManager::Instance()->Push(screen);
}
