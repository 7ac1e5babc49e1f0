#pragma once
// Folder sizes and their human-readable form (the cache size in settings).
#include <string>

class FileHandle {
public:
    // Total bytes of every file under the folder, subfolders included; 0 when
    // the folder does not exist. Entries that cannot be read are skipped.
    static double GetDirectoryLength(const std::string& dirPath);
    // "512B", "2K", "1M", ... up to "P"; the number is rounded half to even.
    static std::string HumanReadableFilesize(double size);
};
