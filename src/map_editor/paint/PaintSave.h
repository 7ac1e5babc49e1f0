#pragma once
// Where the painting tool writes a picture and how: the file name the user
// typed, checked and completed, and the canvas written as a straight-alpha
// PNG whose first row is the canvas's top row.
#include <string>

class DrawManager;

namespace paint {

struct SaveTarget {
    std::string path;   // the file to write, empty when refused
    std::string error;  // the toast when refused
};

// folder + name (+ ".png" unless the name holds a "."). An empty name is
// refused with "文件名不能为空"; a name holding "/", "\" or ".." with
// "文件名包含非法字符", so nothing is ever written outside the folder.
SaveTarget PaintFilePath(const std::string& folder, const std::string& name);

// Creates the folder when missing and writes the canvas; false (nothing
// written) when either fails.
bool SaveCanvasPNG(const DrawManager& dm, const std::string& path);

}  // namespace paint
