/*
 * Turns the text of an input script into a list of actions sorted by frame, or into one error that
 * names the line at fault. ParseScript first reads line by line and breaks tap, longpress and drag
 * into presses, moves and releases on frames of their own. It then sorts these, checks them
 * against the quit, and walks the pointer through them to refuse impossible input and to fill in
 * release positions. PlayScript can therefore play the list in one pass without checks. LoadScript
 * does the same for a file.
 */
#include "script.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/files.h"
#include "engine/input.h"
#include "ui/utf8.h"

namespace app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

// Cuts the first word off s.
std::string_view NextWord(std::string_view& s) {
    // s is changed in place and keeps what follows the word, with its leading blanks. At the end
    // of the text the word is empty, which is how Words knows to stop.
    s = TrimLeft(s);
    size_t i = 0;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    std::string_view w = s.substr(0, i);
    s = s.substr(i);
    return w;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::string_view w = NextWord(s); !w.empty(); w = NextWord(s)) out.push_back(w);
    return out;
}

// The whole word has to be the number: "12x", "+5" and a value too large for long long give
// nothing.
std::optional<long long> WholeNumber(std::string_view w) {
    long long v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
    return v;
}

// Locale-free: "1.5" is a number everywhere, "1,5" nowhere.
std::optional<float> Number(std::string_view w) {
    float v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars also reads "inf" and "nan", which are no positions, so the finite test turns them
    // away.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool ValidUtf8(std::string_view s) {
    // Malformed bytes decode to U+FFFD, which does not encode back to them.
    return ui::utf8::Encode(ui::utf8::Decode(s)) == s;
}

// The shape of a command's arguments. The command text is not in the table, because ParseScript
// handles it before the look-up.
struct Arity {
    const char* name;
    // Counted without the button: "tap 10 20 right" has 2 arguments and a button.
    size_t args;
    bool button;  // may end in a mouse button's name
    const char* usage;
};
constexpr Arity kCommands[] = {
    {"tap", 2, true, "tap X Y [BUTTON]"},
    {"press", 2, true, "press X Y [BUTTON]"},
    {"move", 2, false, "move X Y"},
    {"release", 0, true, "release [BUTTON]"},
    {"drag", 5, true, "drag X1 Y1 X2 Y2 FRAMES [BUTTON]"},
    {"longpress", 2, true, "longpress X Y [BUTTON]"},
    {"wheel", 3, false, "wheel X Y STEPS"},
    {"key", 1, false, "key NAME"},
    {"screenshot", 1, false, "screenshot PATH"},
    {"quit", 0, false, "quit"},
};

// The place in this list is the number kept in ScriptAction::button. It also indexes down and
// downLine in ParseScript, and Issue casts it to the engine's button.
constexpr const char* kButtonNames[] = {"left", "middle", "right"};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Returns 0 for an unknown name, which ParseScript reports as an error. Single letters may be in
// either case, "A" giving the code of "a", but names such as "enter" must be in lower case.
int ScriptKeyCode(std::string_view name) {
    static const std::pair<std::string_view, int> kNamed[] = {
        {"back", eng::kBackKey}, {"enter", SDLK_RETURN}, {"space", SDLK_SPACE}, {"backspace", SDLK_BACKSPACE},
        {"tab", SDLK_TAB},       {"up", SDLK_UP},        {"down", SDLK_DOWN},   {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT},
    };
    for (auto& [n, code] : kNamed)
        if (n == name) return code;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // SDL's key codes of letters and digits are their lower-case characters.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    }
    return 0;
}

// out is emptied first, and is complete only when the result is true: an error in the pointer walk
// at the end leaves the actions before it in the list.
bool ParseScript(std::string_view text, Script& out, std::string& error) {
    out = Script{};
    // Lines as written, each action tagged with its line and a sequence number
    // so that actions that fall on one frame keep the order of their lines.
    struct Pending {
        ScriptAction a;
        size_t seq;
    };
    std::vector<Pending> pending;
    size_t seq = 0;
    auto add = [&](ScriptAction a) { pending.push_back({std::move(a), seq++}); };

    long long prevFrame = 0;
    int prevLine = 0;
    int quitLine = 0;
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // With <= a last line without a line break is read too. For "1 quit" end becomes 6 and pos 7,
    // which ends the loop. An empty text gives one blank line and then the error "no commands".
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A byte order mark would otherwise become part of the first word, and the frame number
        // would not parse.
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);

        std::string_view rest = TrimLeft(line);
        if (rest.empty() || rest[0] == '#') continue;
        // Comes after the test for comments, so a comment line may hold any bytes.
        if (!ValidUtf8(rest)) return fail("not UTF-8");
        std::string_view frameWord = NextWord(rest);
        std::string_view cmd = NextWord(rest);
        auto frame = WholeNumber(frameWord);
        if (!frame) return fail("a line starts with its frame number, not " + Quoted(frameWord));
        if (*frame < 1 || *frame > kMaxScriptFrame)
            return fail("frame " + std::string(frameWord) + " is out of range (frames count from 1)");
        if (cmd.empty() || cmd[0] == '#') return fail("a command follows the frame number");
        // Lines count from 1, so 0 stands for no quit yet.
        if (quitLine) return fail("comes after the quit of line " + std::to_string(quitLine));
        // Compares the frames written on the lines, not those of the actions made from them. After
        // a drag from frame 1 to 12, a line for frame 5 is still in order, and the sort below puts
        // its actions in between.
        if (*frame < prevFrame)
            return fail("frame " + std::to_string(*frame) + " comes after frame " + std::to_string(prevFrame) +
                        " of line " + std::to_string(prevLine) + "; frames must not go back");
        prevFrame = *frame;
        prevLine = lineNo;

        ScriptAction a;
        a.frame = *frame;
        a.line = lineNo;
        // Handled before "#" is cut off and words are counted. "5 text  a #b" types "a #b": blanks
        // before the text go, blanks after it stay.
        if (cmd == "text") {
            // The text runs to the end of the line, a "#" included.
            std::string_view typed = TrimLeft(rest);
            if (typed.empty()) return fail("text needs something to type");
            a.kind = ScriptAction::Text;
            a.text = std::string(typed);
            add(std::move(a));
            continue;
        }
        const Arity* arity = nullptr;
        for (const auto& c : kCommands)
            if (cmd == c.name) arity = &c;
        if (!arity) return fail("unknown command " + Quoted(cmd));
        // Cut before the words are counted, so "3 tap 10 20 # go" has two arguments. A screenshot
        // path can therefore hold neither "#" nor blanks.
        if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
        std::vector<std::string_view> args = Words(rest);
        // One word more than the command takes, and not a number: a button.
        if (arity->button && args.size() == arity->args + 1 && !Number(args.back())) {
            std::string_view b = args.back();
            args.pop_back();
            a.button = -1;
            for (int i = 0; i < 3; ++i)
                if (b == kButtonNames[i]) a.button = i;
            if (a.button < 0) return fail("unknown mouse button " + Quoted(b) + " (left, middle, right)");
        }
        if (args.size() != arity->args)
            return fail(std::string(cmd) + " takes " + std::to_string(arity->args) + " argument" +
                        (arity->args == 1 ? "" : "s") + ": " + arity->usage);

        // Numbers at the given places of the arguments.
        float nums[4] = {};
        // The arguments read as positions: two points for a drag, one for the others listed. The
        // frames of a drag and the steps of a wheel are whole numbers and are read further down.
        size_t nNums = cmd == "drag" ? 4 : cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "longpress" ||
                                                   cmd == "wheel"
                                               ? 2
                                               : 0;
        for (size_t i = 0; i < nNums; ++i) {
            auto v = Number(args[i]);
            if (!v) return fail(Quoted(args[i]) + " is not a number (design pixels, e.g. 360 or 12.5)");
            nums[i] = *v;
        }
        a.x = nums[0];
        a.y = nums[1];
        if (cmd == "tap" || cmd == "longpress") {
            a.kind = ScriptAction::Press;
            // Copied before a is moved away. A tap on frame 5 presses on 5 and releases on 6; a
            // longpress releases kLongPressFrames after its press.
            ScriptAction up = a;
            up.kind = ScriptAction::Release;
            up.frame = a.frame + (cmd == "tap" ? 1 : kLongPressFrames);
            add(std::move(a));
            add(std::move(up));
        } else if (cmd == "press" || cmd == "move") {
            a.kind = cmd == "press" ? ScriptAction::Press : ScriptAction::Move;
            add(std::move(a));
        } else if (cmd == "release") {
            a.kind = ScriptAction::Release;
            add(std::move(a));
        } else if (cmd == "drag") {
            auto frames = WholeNumber(args[4]);
            // Checked before the loop, which adds one action for each frame, so the limit also
            // bounds the size of the list.
            if (!frames || *frames < 1 || *frames > kMaxDragFrames)
                return fail("a drag lasts a whole number of frames from 1 to " + std::to_string(kMaxDragFrames) +
                            ", not " + Quoted(args[4]));
            a.kind = ScriptAction::Press;
            long long start = a.frame;
            // Passed as a copy, because a stays the pattern for the moves and the release.
            add(a);
            // "10 drag 0 0 100 50 4" presses on frame 10 at 0,0, moves on 11 to 14 to x 25, 50,
            // 75, 100 and y 12.5, 25, 37.5, 50, and releases on 15. The last move takes the end
            // point as written, so rounding cannot miss it.
            for (long long k = 1; k <= *frames; ++k) {
                ScriptAction m = a;
                m.kind = ScriptAction::Move;
                m.frame = start + k;
                float t = static_cast<float>(k) / static_cast<float>(*frames);
                m.x = k == *frames ? nums[2] : nums[0] + (nums[2] - nums[0]) * t;
                m.y = k == *frames ? nums[3] : nums[1] + (nums[3] - nums[1]) * t;
                add(std::move(m));
            }
            ScriptAction up = a;
            up.kind = ScriptAction::Release;
            up.frame = start + *frames + 1;
            add(std::move(up));
        } else if (cmd == "wheel") {
            auto steps = WholeNumber(args[2]);
            if (!steps || *steps == 0 || std::llabs(*steps) > 1000)
                return fail("a wheel turn is a whole number of steps from -1000 to 1000 other than 0, not " +
                            Quoted(args[2]));
            a.kind = ScriptAction::Wheel;
            a.steps = static_cast<float>(*steps);
            add(std::move(a));
        } else if (cmd == "key") {
            a.key = ScriptKeyCode(args[0]);
            if (!a.key)
                return fail("unknown key " + Quoted(args[0]) +
                            " (back, enter, space, backspace, tab, up, down, left, right, a-z, 0-9)");
            a.kind = ScriptAction::Key;
            add(std::move(a));
        } else if (cmd == "screenshot") {
            a.kind = ScriptAction::Screenshot;
            a.text = std::string(args[0]);
            add(std::move(a));
        } else {  // quit
            a.kind = ScriptAction::Quit;
            quitLine = lineNo;
            add(std::move(a));
        }
    }
    if (pending.empty()) {
        error = "no commands";
        return false;
    }

    // The sequence number decides within a frame. With "1 tap 10 10" and then "2 tap 20 20", the
    // first release and the second press both fall on frame 2; the release was added earlier and
    // stays first, so the button is up in time.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& l, const Pending& r) {
        if (l.a.frame != r.a.frame) return l.a.frame < r.a.frame;
        return l.seq < r.seq;
    });
    // Nothing may outlast a quit: a tap's release after it would never happen.
    if (quitLine) {
        long long quitFrame = 0;
        for (auto& p : pending)
            if (p.a.kind == ScriptAction::Quit) quitFrame = p.a.frame;
        // Actions on the quit's own frame are allowed: "5 tap 1 1" goes with "6 quit", since the
        // release is on 6, but not with "5 quit". The error names the line of the tap.
        for (auto& p : pending)
            if (p.a.frame > quitFrame) {
                error = "line " + std::to_string(p.a.line) + ": goes on past the quit of line " +
                        std::to_string(quitLine) + " (to frame " + std::to_string(p.a.frame) + ")";
                return false;
            }
    }
    // Walk the pointer through the run: each button pressed once at a time,
    // moves only while a button is held, releases only of a held button. A
    // release happens where the pointer is.
    bool down[3] = {};
    int downLine[3] = {};
    // The last position of a press or move, which a release then takes over. A press at 10,10 and
    // a move to 30,40 release at 30,40, even when the release came from a longpress written at
    // 10,10.
    float px = 0, py = 0;
    for (auto& p : pending) {
        ScriptAction& a = p.a;
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(a.line) + ": " + why;
            return false;
        };
        std::string named = a.button == 0 ? "the pointer" : std::string("the ") + kButtonNames[a.button] + " button";
        switch (a.kind) {
            case ScriptAction::Press:
                // Each button is tracked by itself, so two different ones may be down together. "1
                // drag 0 0 9 9 5" with "3 tap 1 1" fails here, as the left button is held until
                // frame 7.
                if (down[a.button])
                    return bad("presses while " + named + " is down since line " + std::to_string(downLine[a.button]));
                down[a.button] = true;
                downLine[a.button] = a.line;
                break;
            case ScriptAction::Move:
                if (!down[0] && !down[1] && !down[2]) return bad("moves the pointer while it is up");
                // Tells Issue whether touch 0 is down and has to move along with the mouse.
                a.touch = down[0];
                break;
            case ScriptAction::Release:
                if (!down[a.button]) return bad("releases " + named + " while it is up");
                a.x = px;
                a.y = py;
                down[a.button] = false;
                break;
            default: break;
        }
        if (a.kind == ScriptAction::Press || a.kind == ScriptAction::Move) {
            px = a.x;
            py = a.y;
        }
        // PlayScript stops after this frame, so it has to cover the releases that taps and drags
        // add beyond their own line.
        out.lastFrame = std::max(out.lastFrame, a.frame);
        out.actions.push_back(std::move(a));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    auto text = eng::files::ReadFile(path);
    if (!text) {
        error = "cannot read " + path;
        return false;
    }
    if (!ParseScript(*text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace app
