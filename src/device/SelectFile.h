#pragma once
// File lists for the picker screens, and the picker records.
#include <string>
#include <utility>
#include <vector>

class SelectFile {
public:
    // The request handed to the image, audio and character pickers.
    struct Info {
        std::string rootpath, selectpath;
    };
    // One entry of a picker's file list.
    struct Delete {
        std::string file;
        bool trash = false;
        explicit Delete(std::string f) : file(std::move(f)) {}
    };
    // The files directly in path (subfolders are not entered), in the file
    // system's listing order, whose extension, lower-cased with its dot, is one
    // of extlist; each under its own unchanged name. A missing folder gives an
    // empty list.
    static std::vector<Delete> GetFileNameList(const std::string& path, const std::vector<std::string>& extlist);
    static std::string Image();
};
