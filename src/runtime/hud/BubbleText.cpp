/*
 * Prepares bubble text in two passes: tags are replaced first, then the result is split into
 * symbols and cut by UTF-16 units. The order matters, since the limits must apply to the values
 * shown and not to the tags.
 */
#include "runtime/hud/BubbleText.h"

#include <vector>

#include "engine/utf8.h"

namespace BubbleText {

namespace {

// "+12", "-3", "7": an optional sign and decimal digits that fit 64 bits.
std::optional<long long> WholeNumber(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // An empty text or a lone sign is no number, so "[v]" and "[v-]" stay as typed.
    if (i == s.size()) return std::nullopt;
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        unsigned d = static_cast<unsigned>(s[i] - '0');
        // Tested before multiplying, so v * 10 + d cannot pass the largest signed 64-bit value and
        // the negation below cannot overflow.
        if (v > (9223372036854775807ull - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    long long r = static_cast<long long>(v);
    return negative ? -r : r;
}

// One code point of the text: where its bytes start and end, and how many
// UTF-16 units it takes.
struct Symbol {
    size_t begin, end;
    size_t units;
    bool valid;
};

std::vector<Symbol> Symbols(std::string_view s) {
    std::vector<Symbol> out;
    for (size_t i = 0; i < s.size();) {
        eng::utf8::Decoded d = eng::utf8::DecodeAt(s, i);
        // An invalid sequence counts one unit, matching the single replacement character that
        // AppendSymbol writes for it.
        out.push_back({i, i + d.length, (d.valid && d.cp > 0xFFFF) ? 2u : 1u, d.valid});
        i += d.length;
    }
    return out;
}

void AppendSymbol(std::string& out, std::string_view s, const Symbol& p) {
    if (p.valid)
        out.append(s.substr(p.begin, p.end - p.begin));
    else
        eng::utf8::Append(out, eng::utf8::kReplacement);
}

}  // namespace

std::string ReplaceVariables(std::string_view text, const VariableLookup& variables) {
    std::string s(text);
    size_t from = 0;
    while (true) {
        size_t open = s.find('[', from);
        if (open == std::string::npos) break;
        size_t close = s.find(']', open + 1);
        if (close == std::string::npos) break;
        // A view into s: the replace below invalidates it, so each round takes a fresh one.
        std::string_view tag(s.data() + open + 1, close - open - 1);
        std::optional<int> value;
        if (!tag.empty() && (tag[0] == 'v' || tag[0] == 'V') && variables)
            if (std::optional<long long> n = WholeNumber(tag.substr(1))) value = variables(*n);
        if (value) {
            s.replace(open, close - open + 1, std::to_string(*value));
            from = open;
        } else {
            // Moves on by one character only, so a tag inside a failed one is still found: in
            // "[[v1]" the first try reads "[v1", the second "v1".
            from = open + 1;
        }
    }
    return s;
}

std::string CutToBubble(std::string_view text) {
    std::vector<Symbol> symbols = Symbols(text);
    size_t total = 0;
    for (const Symbol& p : symbols) total += p.units;

    // How many symbols fit into `units` code units without splitting one.
    auto fitting = [&](size_t units) {
        size_t used = 0, n = 0;
        while (n < symbols.size() && used + symbols[n].units <= units) used += symbols[n++].units;
        return n;
    };
    size_t keep = total > kMaxUnits ? fitting(kMaxUnits) : symbols.size();
    size_t keptUnits = 0;
    for (size_t i = 0; i < keep; ++i) keptUnits += symbols[i].units;
    // Ten Chinese characters and an emoji make 12 units; only ten symbols fit into 11, so the
    // emoji opens the second line. A text of 11 units or fewer gets breakAt = keep, which the loop
    // below never reaches.
    size_t breakAt = keptUnits > kLineUnits ? fitting(kLineUnits) : keep;

    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < keep; ++i) {
        if (i == breakAt) out += '\n';
        AppendSymbol(out, text, symbols[i]);
    }
    return out;
}

std::string Parse(std::string_view text, const VariableLookup& variables) {
    return CutToBubble(ReplaceVariables(text, variables));
}

}  // namespace BubbleText
