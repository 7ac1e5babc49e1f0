#pragma once
// The audio command: a channel (background music, environment sound, sound
// effect) and a file of that channel's folder, with a preview. Confirm
// stores "play"; the stop button puts a "stop" command of the channel into
// the list itself and closes with no result. The preview never outlives the
// screen: it stops on toggle-off, on a channel change and on exit.
#include <array>
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_AudioPanel;
}

class AudioUIController : public BaseController {
public:
    static constexpr const char* kTitle = "声音";
    static constexpr const char* kStop = "停止";
    static constexpr int kChannels = 3;

    std::shared_ptr<AudioModel> model;
    // Per channel, the file picked for it during this visit.
    std::array<std::string, kChannels> audiocachepath;

    // The folder of a channel's files.
    static std::string FolderOf(int channel);

    EventEditor::UI_AudioPanel* view() const;
    int channel() const;
    std::string fileName() const;

    void ClickComfirm() override;
    void SelectImg();
    void StopClick();
    void PlayAudio();
    void StateChangeClick();
    // What the audio picker answers.
    void OnPicked(const std::any& result);

protected:
    void OnInit() override;
    void OnExit() override;

private:
    void ClickTab(ui::EventContext& e);
    void SetPreview(bool on);
    void ShowTab();
};
