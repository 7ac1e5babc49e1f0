/*
 * Lets the person choose a file in an external picker program and passes the path to a callback.
 * Gallery, Audio and Application all go through Open, which runs the picker on a worker thread, or
 * turns to the path asker when the default picker cannot be used. Results travel as numbered
 * messages through OnMessage to GetGalleryReceive, which uses up the callback, so SetCall is
 * needed before each request. The number ties an answer to its request, and childMutex_ guards the
 * child pid shared with the worker.
 */
#include "device/GetGallery.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <cstdlib>

#include "device/Spawn.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"

namespace {

eng::Handle<GetGallery> g_inst;
GetGallery::PathAsker g_asker;
std::vector<std::string> g_command;  // empty: the default
bool g_resetHooked = false;

// The desktop picker's own answer: "<request number>\n<path>".
constexpr const char* kPickerAnswer = "PickerAnswer";
constexpr const char* kPrompt = "请输入文件路径";

// The flag is never cleared, so the handler is added once however often the callers come by.
void HookReset() {
    if (g_resetHooked) return;
    g_resetHooked = true;
    eng::Engine::AddResetHandler([] {
        g_asker = nullptr;
        g_command.clear();
    });
}

std::string Trim(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

// True when a picker was set by call or environment. Open then skips the program and display
// checks, and a failed start is reported by the worker.
bool ExplicitPicker() {
    const char* env = std::getenv("QUILLORA_PICKER");
    return !g_command.empty() || (env && *env);
}

// Request 3 with "/a/b.png" is sent as "3\n/a/b.png"; an empty path means nothing was picked.
void Answer(uint64_t request, const std::string& path) {
    device::MessageChannel::Send(GetGallery::Name, kPickerAnswer, std::to_string(request) + "\n" + path);
}

}  // namespace

GetGallery* GetGallery::Inst() {
    HookReset();
    if (!g_inst) g_inst = eng::Handle<GetGallery>(eng::FindOrCreateSingleton<GetGallery>(Name));
    return g_inst.get();
}

void GetGallery::Awake() {
    g_inst = eng::Handle<GetGallery>(this);
    device::MessageChannel::Attach();
}

// The worker captures this, so it must be joined before the members go away.
void GetGallery::OnDestroy() { StopPicker(); }

void GetGallery::SetCall(std::function<void(const std::string&)> call) {
    if (GetGallery* g = Inst()) g->receivePath = std::move(call);
}

void GetGallery::Gallery() {
    if (GetGallery* g = Inst()) g->Open({ImgExtName});
}

void GetGallery::Audio() {
    if (GetGallery* g = Inst()) g->Open({MusExtName});
}

void GetGallery::Application() {
    if (GetGallery* g = Inst()) g->Open(ResExtName);
}

void GetGallery::SetPathAsker(PathAsker asker) {
    HookReset();
    g_asker = std::move(asker);
}

void GetGallery::SetPickerCommand(std::vector<std::string> argv) {
    HookReset();
    g_command = std::move(argv);
}

std::vector<std::string> GetGallery::PickerCommand() {
    if (!g_command.empty()) return g_command;
    const char* env = std::getenv("QUILLORA_PICKER");
    // The whole value becomes one argument, so a value with spaces is not split into program and
    // options.
    if (env && *env) return {env};
    return {"zenity"};
}

std::vector<std::string> GetGallery::PickerArguments(const std::vector<std::string>& mimeTypes) {
    std::vector<std::string> argv = PickerCommand();
    argv.push_back("--file-selection");
    argv.push_back("--title=选择文件");
    // zenity's filter: "label | glob glob"; both cases, since the globs are
    // matched case-sensitively.
    std::string images, audio, packages;
    for (const auto& m : mimeTypes) {
        if (m == ImgExtName) images = "图片 | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG";
        if (m == MusExtName) audio = "音频 | *.mp3 *.wav *.ogg *.MP3 *.WAV *.OGG";
        // Both package types set the same string, so asking for both still adds one filter.
        if (m == ResExtName[0] || m == ResExtName[1]) packages = "安装包和压缩包 | *.apk *.zip *.APK *.ZIP";
    }
    for (const std::string* f : {&images, &audio, &packages})
        if (!f->empty()) argv.push_back("--file-filter=" + *f);
    return argv;
}

bool GetGallery::HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    // A dummy driver, in use or requested, counts as no display even when DISPLAY is set.
    if ((driver && std::string(driver) == "dummy") || (wanted && std::string(wanted) == "dummy")) return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void GetGallery::StopPicker() {
    {
        std::lock_guard lock(childMutex_);
        // The negative pid addresses a process group. The guard matters: with child_ at -1 the
        // call would signal process 1. The lock ends before the join because the worker takes it
        // too, and holding it would deadlock.
        if (child_ > 0) ::kill(-child_, SIGTERM);  // the picker and what it started
    }
    if (worker_.joinable()) worker_.join();
}

void GetGallery::Open(const std::vector<std::string>& mimeTypes) {
    // A new request replaces one still open: its picker is closed and its
    // answer will be dropped.
    StopPicker();
    const uint64_t request = ++request_;
    std::vector<std::string> argv = PickerArguments(mimeTypes);

    std::string reason;
    // An empty reason after these checks means the picker can be run.
    if (!ExplicitPicker()) {
        if (!device::FindProgram(argv[0]))
            reason = "the file picker program " + argv[0] + " is not installed (apt-get install zenity)";
        else if (!HasDisplay())
            reason = "there is no display for the file picker";
    }
    if (!reason.empty()) {
        if (g_asker) {
            eng::Log::Info(reason + "; asking for a path instead");
            auto asker = g_asker;  // the asker may replace itself
            eng::SafeCall("picker path asker", [&] {
                // Captures only the number, not this, so a late reply needs no live component here
                // and can still be recognised as outdated.
                asker(kPrompt, [request](const std::string& typed) { Answer(request, Trim(typed)); });
            });
        } else {
            eng::Log::Error(reason + ", and nothing can ask for a path: nothing picked");
            // The empty answer still uses up the callback, so it does not linger for a later
            // request.
            Answer(request, "");
        }
        return;
    }

    // Assigning to a joinable std::thread would terminate the program; the StopPicker call above
    // has already joined the old one.
    worker_ = std::thread([this, argv, request] {
        std::string picked;
        try {
            device::SpawnResult r = device::RunProgram(argv, true, [this](pid_t pid) {
                std::lock_guard lock(childMutex_);
                child_ = pid;
            });
            {
                std::lock_guard lock(childMutex_);
                // The program has ended and its pid may be reused, so StopPicker must no longer
                // signal it.
                child_ = -1;
            }
            if (!r.started) {
                eng::Log::Error("file picker: " + r.error + ": nothing picked");
            } else if (r.exitCode == 0) {
                picked = r.out;
                // One path, ended by a newline.
                size_t nl = picked.find('\n');
                if (nl != std::string::npos) picked.resize(nl);
                if (!picked.empty() && picked.back() == '\r') picked.pop_back();
            } else if (r.exitCode != 1) {  // 1: the person cancelled
                eng::Log::Warning("file picker ended with " +
                                  (r.signal ? "signal " + std::to_string(r.signal)
                                            : "exit code " + std::to_string(r.exitCode)) +
                                  ": nothing picked");
            }
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("file picker: ") + e.what());
            picked.clear();
        }
        // Sent after failure and cancellation too, with an empty path. It goes out as a message
        // because receivePath is not locked and must not be touched from this thread.
        Answer(request, picked);
    });
}

void GetGallery::GetGalleryReceive(const std::string& content) {
    eng::Log::Info("picker answer: " + content);
    // With no callback set, the answer is only logged.
    if (!receivePath) return;
    auto call = std::move(receivePath);
    receivePath = nullptr;  // one-shot, cleared before the call so it may set a new one
    call(content);
}

void GetGallery::OnMessage(const std::string& method, const std::string& text) {
    if (method == "GetGalleryReceive") {
        GetGalleryReceive(text);
    } else if (method == kPickerAnswer) {
        // Splits at the first newline: "7\n/a/b.png" gives "7" and "/a/b.png". Without one, the
        // whole text is the number and the path is empty.
        size_t nl = text.find('\n');
        std::string number = text.substr(0, nl);
        std::string path = nl == std::string::npos ? "" : text.substr(nl + 1);
        // If request 5 replaced 4, a late "4\n" stops here; otherwise its empty path would use up
        // the callback meant for 5.
        if (number != std::to_string(request_)) {
            eng::Log::Info("picker answer of a replaced request dropped");
            return;
        }
        GetGalleryReceive(path);
    }
}
