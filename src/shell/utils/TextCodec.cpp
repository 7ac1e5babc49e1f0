/*
 * Converts text between UTF-8, UTF-16 and named byte encodings, using the engine's UTF-8 helpers
 * where both sides are Unicode and iconv otherwise. FromUtf8 and ToUtf8 share one conversion loop
 * and differ in the handler that decides what replaces a rejected sequence and how much input it
 * uses up. Each call opens its own converter, so no state passes from one call to the next.
 */
#include "shell/utils/TextCodec.h"

#include <iconv.h>

#include "engine/utf8.h"

#include <cerrno>
#include <cctype>

namespace {

constexpr char32_t kReplacement = eng::utf8::kReplacement;

// iconv handle that closes itself.
class Iconv {
public:
    Iconv(std::string_view to, std::string_view from)
        : cd_(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
    // A failed open leaves -1 in cd_, which is no descriptor and must not be closed.
    ~Iconv() {
        if (ok()) ::iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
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
    // iconv asks for a non-const pointer but only reads the input through it.
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1)) break;
        // The buffer is full, not the input bad: iconv has already moved src and left past what it
        // converted, so the next round goes on from there.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut short at the end).
        size_t pos = in.size() - left;
        // The handler must return at least 1, or the loop would meet the same bytes again without
        // end.
        size_t skip = onBad(pos, out);
        // left is unsigned, so a skip beyond the end would wrap it to a huge count.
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

std::u16string TextCodec::Utf8ToUtf16(std::string_view utf8) { return eng::utf8::ToUtf16(utf8); }

std::string TextCodec::Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a high and a low unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra ++i steps over the low unit.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        eng::utf8::Append(out, u);
    }
    return out;
}

std::string TextCodec::SanitizeUtf8(std::string_view bytes) { return eng::utf8::Sanitize(bytes); }

// Case, dashes and underscores do not count, so "UTF-8", "utf_8" and "Utf8" all match, and such
// names never reach iconv.
bool TextCodec::IsUtf8Name(std::string_view encoding) {
    std::string n;
    for (char c : encoding)
        if (c != '-' && c != '_') n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return n == "utf8";
}

std::optional<std::string> TextCodec::FromUtf8(std::string_view utf8, std::string_view encoding) {
    // With the input made valid first, a rejection below points at a character the target lacks,
    // and DecodeAt can measure it.
    std::string clean = SanitizeUtf8(utf8);
    if (IsUtf8Name(encoding)) return clean;
    Iconv cd(encoding, "UTF-8");
    if (!cd.ok()) return std::nullopt;
    std::string_view in = clean;
    return Convert(cd.get(), in, [&](size_t pos, std::string& out) {
        out.push_back('?');
        // Skips the whole character, so a three-byte one leaves a single '?' and not three.
        return pos < in.size() ? eng::utf8::DecodeAt(in, pos).length : size_t{1};
    });
}

std::optional<std::string> TextCodec::ToUtf8(std::string_view bytes, std::string_view encoding) {
    if (IsUtf8Name(encoding)) return SanitizeUtf8(bytes);
    Iconv cd("UTF-8", encoding);
    if (!cd.ok()) return std::nullopt;
    // The length of a bad sequence is not known here, so one byte is skipped and decoding tries
    // again at the next.
    return Convert(cd.get(), bytes, [](size_t, std::string& out) {
        eng::utf8::Append(out, kReplacement);
        return size_t{1};
    });
}
