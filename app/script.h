#pragma once
// Scripted runs (--script FILE): a file of lines "<frame> <command>", run
// against the real program frame by frame.
//
// Frames are numbered from 1, the program's first frame, and every frame is
// exactly 1/30 s. Lines come in non-decreasing frame order; lines of the same
// frame take effect in file order. Input commands of frame N reach frame N;
// after frame N is drawn its screenshots are written and a quit ends the run.
// Without a quit the run ends after the last frame the script touches.
//
//   tap X Y                  press at N, release at N+1
//   press X Y / move X Y     the pointer (touch 0) goes down / moves
//   release                  the pointer goes up where it is
//   drag X1 Y1 X2 Y2 FRAMES  press at N, FRAMES even moves ending on X2 Y2
//                            (frames N+1 .. N+FRAMES), release at N+FRAMES+1
//   longpress X Y            press at N, release 0.6 s later (frame N+18)
//   tap, press, release, drag and longpress may end in a mouse button:
//   left (the default, which is touch 0), middle or right; "drag ... middle"
//   is a pan.
//   wheel X Y STEPS          wheel turn over X Y; STEPS > 0 away from the user
//   key NAME                 down at N, up at N+1: back, enter, space,
//                            backspace, tab, up, down, left, right, a-z, 0-9
//   text UTF8                text typed at N: the rest of the line, as it is
//   screenshot PATH          the frame as PNG
//   quit                     ends the run after frame N
//
// Coordinates are design pixels of the current orientation. "#" starts a
// comment, except in the text of "text". The whole file is checked before the
// program starts; a bad line is an error naming it (a button that is pressed
// twice or released while up, or a move with no button held, counts as bad).
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kLongPressFrames = 18;  // 0.6 s
inline constexpr long long kMaxScriptFrame = 1000000000;
inline constexpr long long kMaxDragFrames = 100000;

struct ScriptAction {
    enum Kind { Press, Move, Release, Wheel, Key, Text, Screenshot, Quit };
    Kind kind = Press;
    long long frame = 0;
    int line = 0;  // where it was written
    float x = 0, y = 0;  // design pixels
    float steps = 0;
    int key = 0;
    int button = 0;      // press, release: 0 left (touch 0), 1 middle, 2 right
    bool touch = false;  // move: the left button is held, so touch 0 moves too
    std::string text;    // typed text, or the screenshot's path
    // Screenshots and quit act after their frame; the rest before it.
    bool afterFrame() const { return kind == Screenshot || kind == Quit; }
};

struct Script {
    // Ordered by frame, then in the order the lines made them.
    std::vector<ScriptAction> actions;
    long long lastFrame = 0;
};

// Reads a whole script; on a bad line false, with "line N: why" in error.
bool ParseScript(std::string_view text, Script& out, std::string& error);
// The same from a file; an unreadable file is an error too.
bool LoadScript(const std::string& path, Script& out, std::string& error);

// Key names of the "key" command; 0 for an unknown name.
int ScriptKeyCode(std::string_view name);

}  // namespace app
