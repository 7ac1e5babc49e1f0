#pragma once
// What the pickers do to the files of a project folder: list them in a fixed
// order, find the name an imported copy lands under, and copy it there.
#include <string>
#include <vector>

#include "device/SelectFile.h"

namespace pickers {

// The files directly in `dir` whose lower-case extension is one of `exts`,
// sorted by the bytes of their names, so every machine shows one order. A
// missing folder gives an empty list.
std::vector<SelectFile::Delete> ListFiles(const std::string& dir, const std::vector<std::string>& exts);

// Base name and extension (from the last dot, dot included; "" when there is
// none) of a bare file name, letter case unchanged.
void SplitName(const std::string& name, std::string& base, std::string& ext);

// The name a copy of `fileName` gets in `dir`: the name itself, or with "_k"
// appended to the base while `dir` already holds that name.
std::string FreeImportName(const std::string& dir, const std::string& fileName);

struct ImportResult {
    bool ok = false;
    std::string name;   // the bare name the copy got in the folder
    std::string error;  // why nothing was copied
};

// Copies the picked file (a full path) into `dir` (made when missing) under
// FreeImportName. Nothing is copied for an empty path, a path that names no
// regular file, or a failed copy.
ImportResult ImportCopy(const std::string& picked, const std::string& dir);

// A bare file name taken from a full path ("" for a path ending in "/").
std::string BaseNameOf(const std::string& path);

}  // namespace pickers
