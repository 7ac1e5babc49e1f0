#pragma once
// Copying files and folders on disk without following symbolic links, every
// write checked and atomic per file. Plain calls with explicit inputs: safe on
// worker threads.
#include <string>

namespace device {

struct CopyResult {
    bool ok = false;
    std::string error;  // empty when ok
    explicit operator bool() const { return ok; }
};

struct CopyOptions {
    // Leave out files whose name ends in ".meta" (editor side files); a name
    // that only holds ".meta" somewhere ("heavy.metal.ogg") is copied.
    bool skipMetaSuffix = false;
};

// One regular file to dst, replacing a file there. A source that is a
// symbolic link is refused.
CopyResult CopyRegularFile(const std::string& src, const std::string& dst);

// Everything below the folder src into the existing folder dst, in sorted
// order; folders are made as needed. Symbolic links (files or folders) are
// skipped, never followed. The first failure stops the copy; what was copied
// before it stays.
CopyResult CopyTree(const std::string& src, const std::string& dst, const CopyOptions& options = {});

}  // namespace device
