#pragma once
// Shared by the fuzz targets and by the test that replays their findings:
// a scratch folder, quiet logging, a fixed clock, and the abort that turns a
// broken promise into a finding.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace fuzzentry {

// The file being replayed by the regression test, named in a finding.
inline std::string& CurrentInput() {
    static std::string name;
    return name;
}

// A broken promise: the fuzzer reports the input, a test run stops here.
[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s%s%s\n", what.c_str(), CurrentInput().empty() ? "" : " in ",
                 CurrentInput().c_str());
    std::abort();
}

inline void Check(bool ok, const std::string& what) {
    if (!ok) Finding(what);
}

// One folder per process for the files a target writes and reads back.
inline const std::string& Scratch() {
    static const std::string dir = [] {
        // In memory where there is such a folder: every input is written and
        // synced a few times.
        std::error_code ec;
        const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "quillora-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) Finding("cannot make a scratch folder");
        static std::string removeAtExit;
        removeAtExit = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return tmpl;
    }();
    return dir;
}

// No log lines for the length of one input (a fuzzer runs millions).
class QuietLog {
public:
    QuietLog() : log_(eng::Log::Enabled()) { eng::Log::SetEnabled(false); }
    ~QuietLog() { eng::Log::SetEnabled(log_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool log_;
};

// Every file of a folder (sorted), for replaying kept inputs.
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Feeds each file to run, naming it in any finding; the number fed.
inline size_t Replay(const std::vector<std::string>& files, void (*run)(std::string_view)) {
    size_t n = 0;
    for (const auto& f : files) {
        auto bytes = eng::files::ReadFile(f);
        if (!bytes) Finding("cannot read " + f);
        CurrentInput() = f;
        run(*bytes);
        ++n;
    }
    CurrentInput().clear();
    return n;
}

// Writes bytes to name in the scratch folder (replacing what was there).
inline std::string PutFile(const std::string& name, std::string_view bytes) {
    std::string path = Scratch() + "/" + name;
    auto r = eng::files::WriteFileAtomic(path, bytes, true);
    Check(r.ok, "cannot write the scratch file: " + r.error);
    return path;
}

}  // namespace fuzzentry
