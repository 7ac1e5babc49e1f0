/*
 * Turns text into Base64, hexadecimal, MD5 digests or DES-CBC ciphertext, and all but the digests
 * back again. The public methods first make bytes of the text, as cleaned UTF-8 or in a named
 * encoding, and leave the work to the helpers above them. Failures show in different ways: DES and
 * encoding errors raise EncryptError, while malformed Base64 gives an empty or missing result and
 * DecodeForNum gives 0.
 */
#include "shell/utils/Encrypt.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "shell/utils/TextCodec.h"

namespace {

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

std::string ToEncoding(std::string_view text, std::string_view encoding) {
    auto bytes = TextCodec::FromUtf8(text, encoding);
    if (!bytes) throw EncryptError("unknown text encoding: " + std::string(encoding));
    return *bytes;
}

std::string FromEncoding(std::string_view bytes, std::string_view encoding) {
    auto text = TextCodec::ToUtf8(bytes, encoding);
    if (!text) throw EncryptError("unknown text encoding: " + std::string(encoding));
    return *text;
}

// Three bytes make 24 bits, cut into four 6-bit indexes. "Ma" is 0x4D6100 after the shifts,
// indexes 19, 22 and 4, hence "TWE=".
std::string Base64Encode(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    // Unsigned, because a negative char would set all the higher bits of the group when combined.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    for (; i + 3 <= in.size(); i += 3) {
        uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out.push_back(kB64[(v >> 18) & 63]);
        out.push_back(kB64[(v >> 12) & 63]);
        out.push_back(kB64[(v >> 6) & 63]);
        out.push_back(kB64[v & 63]);
    }
    size_t rest = in.size() - i;
    if (rest == 1) {
        uint32_t v = byte(i) << 16;
        out.push_back(kB64[(v >> 18) & 63]);
        out.push_back(kB64[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8);
        out.push_back(kB64[(v >> 18) & 63]);
        out.push_back(kB64[(v >> 12) & 63]);
        out.push_back(kB64[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

// "=" also gives -1; the decoder deals with padding before it asks.
int B64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict Base64: whitespace is skipped, the length is a multiple of 4 and
// "=" appears only as one or two final pad characters.
std::optional<std::string> Base64Decode(std::string_view in) {
    std::string s;
    s.reserve(in.size());
    for (char c : in)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s.push_back(c);
    // Tested after the whitespace is gone, so text wrapped into lines passes. Empty input passes
    // too and decodes to an empty string.
    if (s.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (!s.empty() && s.back() == '=') ++pad;
    if (s.size() >= 2 && s[s.size() - 2] == '=') ++pad;
    std::string out;
    out.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4) {
        bool last = i + 4 == s.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = s[i + k];
            int d;
            if (c == '=') {
                // Padding may only fill the final `pad` places of the last group. In "ab=c" pad is
                // 1 but "=" stands at k = 2, below 4 - 1, so it is refused.
                if (!last || k < 4 - pad) return std::nullopt;
                d = 0;
            } else {
                d = B64Value(c);
                if (d < 0) return std::nullopt;
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Each pad character takes away one byte: "TWE=" gives two.
        size_t n = last ? 3 - pad : 3;
        for (size_t k = 0; k < n; ++k) out.push_back(static_cast<char>((v >> (16 - 8 * k)) & 0xFF));
    }
    return out;
}

// `digits` needs 16 entries and sets the case of the letters; the high half of each byte comes
// first.
std::string Hex(const unsigned char* p, size_t n, const char* digits) {
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Md5Hex(std::string_view bytes) {
    // Sized for the largest digest; MD5 sets len to 16, so the text has 32 digits.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr))
        throw EncryptError("MD5 is not available");
    return Hex(md, len, kHexLower);
}

// ---- DES

std::string OpenSslError() {
    // Takes the oldest error of this thread's queue and drops the rest, so that a later failure
    // does not report them as its cause.
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return "unknown error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

// OpenSSL 3 keeps single DES in the legacy provider, which is not loaded by
// default; once one provider is loaded by hand the default one must be too.
const EVP_CIPHER* DesCbc() {
    static const EVP_CIPHER* cipher = nullptr;
    static std::once_flag once;
    // Runs once per process. A failure is remembered as a null cipher, so every later call throws
    // without loading again.
    std::call_once(once, [] {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* def = OSSL_PROVIDER_load(nullptr, "default");
        if (legacy && def) cipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
        ERR_clear_error();
    });
    if (!cipher) throw EncryptError("DES is not available (the OpenSSL legacy provider could not be loaded)");
    return cipher;
}

// The key text's characters as ASCII bytes; anything else counts as '?'.
std::string DesKeyBytes(std::string_view text, const char* what) {
    std::u16string units = TextCodec::Utf8ToUtf16(text);
    std::string out;
    // Length counts UTF-16 units, not bytes: "pässword" is eight, with "?" for the "ä", while a
    // surrogate pair counts as two.
    for (char16_t u : units) out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    if (out.size() != 8) {
        OPENSSL_cleanse(out.data(), out.size());
        throw EncryptError(std::string("DES ") + what + " must be 8 characters");
    }
    return out;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string DesCrypt(std::string_view in, std::string_view keyText, std::string_view ivText, bool encrypt) {
    const EVP_CIPHER* cipher = DesCbc();
    std::string key = DesKeyBytes(keyText, "key");
    std::string iv;
    // The key has already been copied when the vector is refused, so it is wiped before the
    // exception moves on.
    try {
        iv = DesKeyBytes(ivText, "vector");
    } catch (...) {
        OPENSSL_cleanse(key.data(), key.size());
        throw;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    // Encryption pads to full blocks of 8 bytes and adds a whole one when the input already fits:
    // 8 bytes become 16. The extra 16 leave room for that.
    std::string out(in.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    // The chain stops at the first failing step, so that success and failure alike pass the wiping
    // below. The final step writes behind the n1 bytes already there and, when decrypting, checks
    // the padding; a wrong key usually shows up at this point.
    bool ok = ctx &&
              EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                               reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) == 1 &&
              EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
    if (!ok) {
        std::string cause = OpenSslError();
        // A failed decryption may have written part of the plain text already.
        OPENSSL_cleanse(out.data(), out.size());
        if (!encrypt) throw EncryptError("DES decryption failed (wrong key or damaged data): " + cause);
        throw EncryptError("DES encryption failed: " + cause);
    }
    // Cuts the buffer to what was written; the rest is still filler zeros.
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

}  // namespace

std::string Encrypt::Base64Encrypt(std::string_view text) { return Base64Encode(TextCodec::SanitizeUtf8(text)); }

std::string Encrypt::Base64Encrypt(std::string_view text, std::string_view encoding) {
    return Base64Encode(ToEncoding(text, encoding));
}

// Malformed Base64 and an encoded empty text both give an empty string, so the caller cannot tell
// them apart.
std::string Encrypt::Base64Decrypt(std::string_view text) {
    auto bytes = Base64Decode(text);
    return bytes ? TextCodec::SanitizeUtf8(*bytes) : std::string();
}

std::string Encrypt::Base64Decrypt(std::string_view text, std::string_view encoding) {
    auto bytes = Base64Decode(text);
    return bytes ? FromEncoding(*bytes, encoding) : std::string();
}

eng::files::WriteResult Encrypt::EncodeSaveFile(const std::string& path, std::string_view text) {
    return eng::files::WriteFileAtomic(path, Base64Encrypt(text));
}

// No value means the file could not be read; a file that is not valid Base64 gives an empty string
// instead.
std::optional<std::string> Encrypt::DecodeOpenFile(const std::string& path) {
    auto text = eng::files::ReadFile(path);
    if (!text) return std::nullopt;
    std::string_view v = *text;
    // A UTF-8 byte order mark is not in the Base64 alphabet and would make the whole text fail.
    if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
    return Base64Decrypt(v);
}

std::string Encrypt::MD5Encrypt(std::string_view text) { return Md5Hex(TextCodec::SanitizeUtf8(text)); }

std::string Encrypt::MD5Encrypt(std::string_view text, std::string_view encoding) {
    return Md5Hex(ToEncoding(text, encoding));
}

// Reads in blocks of 64 KiB, so memory use does not grow with the file. The smart pointers close
// the file and free the context on the throwing paths too.
std::string Encrypt::GetMD5HashFromFile(const std::string& path) {
    static const std::string kFail = "GetMD5HashFromFile() fail,error:";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw EncryptError(kFail + "cannot open " + path + ": " + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw EncryptError(kFail + "MD5 is not available");
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) EVP_DigestUpdate(ctx.get(), buf, n);
    // fread returns 0 at the end and on an error alike; without this test the digest of a partly
    // read file would pass for the whole.
    if (std::ferror(f.get())) throw EncryptError(kFail + "cannot read " + path + ": " + std::strerror(errno));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    return Hex(md, len, kHexLower);
}

// The key text doubles as the vector, and DESDecryptString has to do the same to read the result.
// Five bytes become one block of 8, thus 16 hex digits.
std::string Encrypt::EncryptFile(std::string_view bytes, std::string_view desKey) {
    std::string cipher = DesCrypt(bytes, desKey, desKey, true);
    return Hex(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(), kHexLower);
}

std::string Encrypt::DESEncryptString(std::string_view text, std::string_view desKey) {
    return EncryptFile(TextCodec::SanitizeUtf8(text), desKey);
}

std::string Encrypt::DESDecryptString(std::string_view hex, std::string_view desKey) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // Takes whole pairs only; a single digit left at the end is ignored.
    for (size_t i = 0; i + 2 <= hex.size(); i += 2) {
        int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) throw EncryptError("DES input is not hexadecimal");
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return TextCodec::SanitizeUtf8(DesCrypt(bytes, desKey, desKey, false));
}

// Unlike DESEncryptString it takes a separate vector and writes Base64, so the two outputs are not
// interchangeable.
std::string Encrypt::DESEncrypt(std::string_view text, std::string_view key, std::string_view iv) {
    return Base64Encode(DesCrypt(TextCodec::SanitizeUtf8(text), key, iv, true));
}

// No value stands for malformed Base64 only; a failed decryption raises EncryptError.
std::optional<std::string> Encrypt::DESDecrypt(std::string_view base64, std::string_view key, std::string_view iv) {
    auto bytes = Base64Decode(base64);
    if (!bytes) return std::nullopt;
    return TextCodec::SanitizeUtf8(DesCrypt(*bytes, key, iv, false));
}

// Four digits per UTF-16 unit, "A" being "0041". The fixed width lets Decode cut the text without
// separators.
std::string Encrypt::Encode(std::string_view text) {
    std::string out;
    for (char16_t u : TextCodec::Utf8ToUtf16(text)) {
        out.push_back(kHexUpper[(u >> 12) & 15]);
        out.push_back(kHexUpper[(u >> 8) & 15]);
        out.push_back(kHexUpper[(u >> 4) & 15]);
        out.push_back(kHexUpper[u & 15]);
    }
    return out;
}

std::optional<std::string> Encrypt::Decode(std::string_view hex) {
    std::u16string units;
    // Fewer than four digits at the end are ignored; HexValue accepts both letter cases.
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = HexValue(hex[i + k]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
        }
        units.push_back(static_cast<char16_t>(v));
    }
    return TextCodec::Utf16ToUtf8(units);
}

// Writes the id in hexadecimal, then its quotient and remainder by 36 as one character each. 1000
// is 3E8, with 27 = "R" and 28 = "S", so "3E8RS". A negative id gives an empty string.
std::string Encrypt::EncodeForNum(int id) {
    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (id < 0) return std::string();
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, id, 16);
    (void)ec;
    std::string out(buf, end);
    for (char& c : out)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    int high = id / 36;
    // From 1296 on the quotient no longer fits one character and stays at "Z".
    out.push_back(high >= 36 ? kAlphabet.back() : kAlphabet[static_cast<size_t>(high)]);
    out.push_back(kAlphabet[static_cast<size_t>(id % 36)]);
    return out;
}

// Cuts off the two closing characters and reads the rest as hexadecimal: "3E8RS" gives 1000. As 0
// also reports bad input, it cannot be told from an encoded 0.
int Encrypt::DecodeForNum(std::string_view text) {
    std::u16string units = TextCodec::Utf8ToUtf16(text);
    if (units.size() <= 2) return 0;
    std::string digits;
    for (size_t i = 0; i + 2 < units.size(); ++i) {
        if (units[i] >= 0x80) return 0;
        digits.push_back(static_cast<char>(units[i]));
    }
    // Wider than int, so that a value above INT_MAX can be seen and refused; being unsigned, it
    // makes from_chars reject a minus sign.
    unsigned long long v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || p != digits.data() + digits.size() || v > static_cast<unsigned long long>(INT_MAX))
        return 0;
    return static_cast<int>(v);
}
