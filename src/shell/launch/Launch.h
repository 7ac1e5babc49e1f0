#pragma once
// Start-up: decides from "config.txt" in the package assets whether the
// program is the editor (type 1) or a published game (types 2 and 3), and
// prepares that mode: logging, the emoji table, the mode's UI package and
// component binder, the texture loader, the toast factory and the first
// screen. A component of the start scene; all its work happens when it is
// added, except what the storage permission's later answer starts.
//
// The first screens are made by type name ("ProjectListUIController",
// "GameTittleUICtrl"), so the program registers whichever classes it has
// for them with UState::RegisterType.
#include <optional>
#include <string>

#include "data/records/system_records.h"
#include "engine/node.h"

class Launch : public eng::Component {
public:
    struct Settings {
        bool showlog = true;
        // The statistics service's application key and channel label.
        std::string appKey;
        std::string channel = "desktop";
    };

    enum class Mode { None, Quit, Editor, Game, Idle };

    Launch();
    explicit Launch(Settings settings);

    static constexpr const char* kEditorFirstScreen = "ProjectListUIController";
    static constexpr const char* kGameFirstScreen = "GameTittleUICtrl";
    static constexpr const char* kEditorFont = "腾祥嘉丽超细圆简";
    static constexpr const char* kPermissionRefused = "请开启读写权限后重新进入.";
    static constexpr char32_t kFirstEmoji = 0x1F600;
    static constexpr char32_t kLastEmoji = 0x1F636;

    // The start-up record of a text; nothing for empty, blank or malformed text.
    static std::optional<AppRunStateModel> ParseConfig(const std::optional<std::string>& text);
    // Fills SingleData::Emojies anew from the loaded emoji package (texts
    // draw with it through SharedEmojies); the number of entries.
    static size_t FillEmojies();

    // The permission plug-in's answer.
    void OnPermission(bool granted);

    Mode mode() const { return mode_; }
    const std::optional<AppRunStateModel>& record() const { return record_; }

private:
    Settings settings_;

public:
    bool showlog;
    bool isrequest = false;

protected:
    void Awake() override;

private:
    void StartEditor();
    void StartGame();
    static void PushFirstScreen(const char* typeName);

    Mode mode_ = Mode::None;
    std::optional<AppRunStateModel> record_;
};
