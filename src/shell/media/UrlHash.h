#pragma once
// MD5 of a text's UTF-8 bytes as 32 lower-case hexadecimal digits, for the
// names of cache files.
#include <string>
#include <string_view>

namespace shell_media {
std::string Md5Hex(std::string_view text);
}
