#include "shell/utils/TextCodec.h"

#include <iconv.h>

#include "ui/utf8.h"

#include <cerrno>
#include <cctype>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; returns its length in bytes, or 0 when the
// bytes there are not a valid UTF-8 sequence.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    size_t len;
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// iconv handle that closes itself.
class Iconv {
public:
    Iconv(std::string_view to, std::string_view from)
        : cd_(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
    ~Iconv() {
        if (ok()) ::iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Runs the converter over `in`; `onBad` is told the input position of a
// sequence the converter rejects, appends a replacement to `out` and returns
// how many input bytes to skip.
template <class OnBad>
std::string Convert(iconv_t cd, std::string_view in, OnBad onBad) {
    std::string out;
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut short at the end).
        size_t pos = in.size() - left;
        size_t skip = onBad(pos, out);
        if (skip > left) skip = left;
        src += skip;
        left -= skip;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* dst = buf;
    size_t room = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    return out;
}

}  // namespace

std::u16string TextCodec::Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(utf8, i, cp);
        if (n == 0) {
            cp = kReplacement;
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string TextCodec::Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        ui::utf8::Append(out, u);
    }
    return out;
}

std::string TextCodec::SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(bytes, i, cp);
        if (n == 0) {
            ui::utf8::Append(out, kReplacement);
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool TextCodec::IsUtf8Name(std::string_view encoding) {
    std::string n;
    for (char c : encoding)
        if (c != '-' && c != '_') n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return n == "utf8";
}

std::optional<std::string> TextCodec::FromUtf8(std::string_view utf8, std::string_view encoding) {
    std::string clean = SanitizeUtf8(utf8);
    if (IsUtf8Name(encoding)) return clean;
    Iconv cd(encoding, "UTF-8");
    if (!cd.ok()) return std::nullopt;
    std::string_view in = clean;
    return Convert(cd.get(), in, [&](size_t pos, std::string& out) {
        out.push_back('?');
        char32_t cp;
        size_t n = DecodeUtf8(in, pos, cp);
        return n ? n : size_t{1};
    });
}

std::optional<std::string> TextCodec::ToUtf8(std::string_view bytes, std::string_view encoding) {
    if (IsUtf8Name(encoding)) return SanitizeUtf8(bytes);
    Iconv cd("UTF-8", encoding);
    if (!cd.ok()) return std::nullopt;
    return Convert(cd.get(), bytes, [](size_t, std::string& out) {
        ui::utf8::Append(out, kReplacement);
        return size_t{1};
    });
}
