#include "shell/utils/FileHandle.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

double FileHandle::GetDirectoryLength(const std::string& dirPath) {
    std::error_code ec;
    if (!fs::is_directory(dirPath, ec)) return 0;
    double total = 0;
    // Directory links are not followed, so a link loop cannot hang the count.
    fs::recursive_directory_iterator it(dirPath, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        uintmax_t n = it->file_size(e2);
        if (!e2) total += static_cast<double>(n);
    }
    return total;
}

std::string FileHandle::HumanReadableFilesize(double size) {
    static constexpr const char* kUnits[] = {"B", "K", "M", "G", "T", "P"};
    constexpr int kLast = 5;
    int order = 0;
    // Beyond peta the number just grows; there is no further unit letter.
    while (size >= 1024 && order < kLast) {
        size /= 1024;
        ++order;
    }
    double whole = std::nearbyint(size);  // the default rounding mode: half to even
    if (whole == 0) whole = 0;            // no "-0"
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
    std::string out = ec == std::errc() ? std::string(buf, end) : std::string("0");
    return out + kUnits[order];
}
