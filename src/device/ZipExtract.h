#pragma once
// Reading archives that come from outside (imported backups, published
// packages, the program's own package): the one rule for entry names, and
// extraction that writes nothing outside its destination folder.
//
// Every function here is a plain call with explicit inputs: it reads no
// global state and may run on a worker thread (one archive per call; libzip
// handles are never shared).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// What an entry name means for extraction.
enum class ZipEntryKind {
    File,         // a file at a safe relative path
    Folder,       // ends in "/": nothing to write, never an error
    Empty,        // "" (also a name made only of separators before the "/")
    Absolute,     // starts with "/"
    DriveLetter,  // "C:..." as the first component
    DotDot,       // a ".." component
    Dot,          // a "." component
    EmptyPart,    // "a//b"
    Nul,          // holds a NUL byte
};

struct ZipEntryName {
    ZipEntryKind kind = ZipEntryKind::Empty;
    // The name with every "\" turned into "/"; for a folder without the
    // trailing "/".
    std::string path;
    bool safe() const { return kind == ZipEntryKind::File || kind == ZipEntryKind::Folder; }
};

// The one classification all extraction uses. Backslashes count as "/"
// first, so "a\..\..\x" is refused like "a/../../x".
ZipEntryName ClassifyZipEntry(std::string_view raw);
const char* ZipEntryKindName(ZipEntryKind k);

// A name made fit for a log line: non-printable bytes become "\xHH".
std::string EscapeForLog(std::string_view name);

// The caps that keep a hostile archive (a zip bomb) from filling the disk.
struct ZipLimits {
    uint64_t maxEntries = 100000;          // entries in the central directory
    uint64_t maxTotalBytes = 4ull << 30;   // bytes written by one call (also kept below free space)
    uint64_t maxRatio = 250;               // inflated bytes per compressed byte of an entry
    uint64_t ratioGrace = 4u << 20;        // an entry below this size is never a bomb
};

enum class ZipFailure {
    None,
    Open,        // missing, truncated or not a zip archive
    Corrupt,     // damaged entry data (bad deflate, wrong CRC)
    UnsafeName,  // an entry that would leave the destination (whole archive only)
    Symlink,     // an entry marked as a symbolic link (whole archive only)
    TooManyEntries,
    TooLarge,    // the total cap or the free space
    Ratio,       // an entry inflating beyond maxRatio
    Io,          // a folder or file that could not be created or written
};

struct ZipExtractResult {
    bool ok = false;  // the job ended without failure (chosen folders: even with failed entries)
    ZipFailure failure = ZipFailure::None;
    std::string error;  // the message of the failure; empty when ok
    uint64_t filesWritten = 0;
    uint64_t bytesWritten = 0;
    uint64_t foldersSkipped = 0;
    // Chosen folders: entries refused or not written; the caller shows the
    // partial-failure marker when this is not empty. Escaped for logs.
    std::vector<std::string> failedEntries;
};

// Every entry of the archive below dest. The first refused or failing entry
// ends the job with an error. The archive is opened before anything is
// created, so a file that is not a zip leaves nothing behind; when dest did
// not exist before the call and the job fails, the folder is removed again.
ZipExtractResult ExtractZip(const std::string& zipPath, const std::string& dest, const ZipLimits& limits = {});

// The entries that lie in one of the chosen archive folders ("assets/data"),
// below dest with the part before the folder's own name cut ("assets/data/x"
// -> dest/data/x). The folder test is the substring rule of the import: the
// first chosen folder found in the entry's folder part decides. A refused or
// unwritable entry is counted in failedEntries and the job goes on; an
// archive that cannot be read, a damaged entry header or a cap ends it with
// an error (and removes dest when this call made it).
ZipExtractResult ExtractZipFolders(const std::string& zipPath, const std::string& dest,
                                   const std::vector<std::string>& folders, const ZipLimits& limits = {});

// The entries below one archive folder ("assets/NewProject"), written below
// dest with that folder cut ("assets/NewProject/data/x" -> dest/data/x).
// Entries elsewhere are left alone; below the folder the rules of the
// whole-archive job hold (a refused name or a link ends it with an error, and
// a dest this call made is removed again).
ZipExtractResult ExtractZipSubfolder(const std::string& zipPath, const std::string& folder, const std::string& dest,
                                     const ZipLimits& limits = {});

// How many leading characters of an entry's folder part to cut for the
// chosen folders, or -1 when the entry lies outside them.
int ZipFolderCut(const std::vector<std::string>& folders, std::string_view folderPart);

struct ZipReadResult {
    bool ok = false;     // false: the archive or the entry could not be read
    bool found = false;  // an entry with the wanted name exists
    std::string bytes;
    std::string error;
};

// The first entry whose name (backslashes read as "/") equals wanted, read
// into memory, at most maxBytes (a bigger entry is an error).
ZipReadResult ReadZipEntry(const std::string& zipPath, const std::string& wanted, uint64_t maxBytes = 64u << 10);

}  // namespace device
