#pragma once
// Runs the real program on a script of input in a temporary home: "@" in the
// script stands for the home folder (for screenshot paths and typed paths).
// Returns the exit code; the program's error output goes to *err. With
// QUILLORA_TEST_DUMP set, the screenshots the script wrote into the home
// folder are copied there too, to be looked at.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/files.h"
#include "support/harness.h"

namespace qtest {

inline int RunScripted(const std::string& binary, const TempDir& home, std::string script, std::string* err) {
    const std::string& dir = home.path();
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at + dir.size()))
        script.replace(at, 1, dir);
    std::string file = home / "run.txt";
    if (!eng::files::WriteFileAtomic(file, script)) return -1;
    std::string cmd = "QUILLORA_HOME=" + dir + " " + binary + " --headless --script " + file + " >/dev/null 2>" +
                      home / "err.txt";
    int rc = std::system(cmd.c_str());
    if (err) *err = eng::files::ReadFile(home / "err.txt").value_or("");
    if (const char* dump = std::getenv("QUILLORA_TEST_DUMP"); dump && *dump) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir, ec))
            if (f.path().extension() == ".png")
                fs::copy_file(f.path(), fs::path(dump) / f.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace qtest
