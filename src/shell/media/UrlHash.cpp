/*
 * Hashes the text with OpenSSL's one-shot digest call and spells each byte as two digits, high
 * half first; a failed digest gives an empty string.
 */
#include "shell/media/UrlHash.h"

#include <openssl/evp.h>

namespace shell_media {

std::string Md5Hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 15]);
    }
    return out;
}

}  // namespace shell_media
