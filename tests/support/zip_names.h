#pragma once
// For tests that look into the packages and zips the program writes: the
// entry names of a zip, and an outside program's exit code with its output
// (standard error included).
#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <set>
#include <string>

namespace qtest {

// The entry names of the zip at zipPath; empty when it cannot be opened.
inline std::set<std::string> ZipNames(const std::string& zipPath) {
    std::set<std::string> out;
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.insert(zip_get_name(z, i, 0));
    zip_discard(z);
    return out;
}

// Runs a shell command line; its exit code (-1 when it did not exit), and
// what it printed in *output when given.
inline int RunCaptured(const std::string& cmd, std::string* output = nullptr) {
    std::string all;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    const int rc = ::pclose(p);
    if (output) *output = all;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace qtest
