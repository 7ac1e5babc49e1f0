#pragma once
// The picker bridge (object "AndroidPlugin"). The answer is a full path, or
// "" for nothing picked. On the desktop the picker is a child program (zenity
// by default) run on a thread of the bridge's own; its answer comes back
// through the message channel on a later frame.
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/MessageChannel.h"
#include "engine/node.h"

class GetGallery : public eng::Component, public device::MessageReceiver {
public:
    static constexpr const char* Name = "AndroidPlugin";
    static constexpr const char* ImgExtName = "image/*";
    static constexpr const char* MusExtName = "audio/*";
    static inline const std::vector<std::string> ResExtName = {"application/vnd.android.package-archive",
                                                               "application/zip"};

    static GetGallery* Inst();
    static void SetCall(std::function<void(const std::string&)> call);  // one-shot receiver, replaces an earlier one
    static void Gallery();      // images
    static void Audio();        // audio files
    static void Application();  // installation packages and zip files (*.apk *.zip)
    void GetGalleryReceive(const std::string& content);
    // Where no picker program can run (no zenity, no display, headless), the
    // picker asks for a path through this hook instead; the shell sets it to
    // its input dialog at start-up. Arguments: a prompt, and where the typed
    // path goes ("" = cancelled). Any answer still arrives on a later frame.
    using PathAsker = std::function<void(const std::string& prompt, std::function<void(const std::string&)> answer)>;
    static void SetPathAsker(PathAsker asker);
    void OnMessage(const std::string& method, const std::string& text) override;

    // The picker program and its leading arguments. Default: $QUILLORA_PICKER
    // when set, else "zenity". A program chosen this way (not the default) is
    // used even without a display; zenity needs one.
    static void SetPickerCommand(std::vector<std::string> argv);
    static std::vector<std::string> PickerCommand();
    // The argument list for one request: the picker command, then zenity's
    // file-selection arguments with the filter for the MIME types asked.
    static std::vector<std::string> PickerArguments(const std::vector<std::string>& mimeTypes);
    // Whether a program window can be shown: a display is named and the
    // video driver is not the dummy one.
    static bool HasDisplay();

    std::function<void(const std::string&)> receivePath;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Open(const std::vector<std::string>& mimeTypes);
    void StopPicker();
    // Requests are numbered so that an answer of a picker replaced by a
    // later request never reaches the later request's receiver.
    uint64_t request_ = 0;
    std::thread worker_;
    std::mutex childMutex_;
    pid_t child_ = -1;
};
