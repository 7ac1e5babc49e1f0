/*
 * Reads zip archives through libzip and writes their entries below a destination folder, under
 * limits on entry count, total size and compression ratio. The extraction calls share one walk: it
 * opens the archive, checks the count, opens the destination, then classifies, filters and writes
 * entry by entry. Names are checked as text first, and folders are then opened one component at a
 * time from a held descriptor. A failure that ends the job removes the destination only if the job
 * created it. Reading a single entry into memory is a separate path that writes no files.
 */
#include "device/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/log.h"

namespace device {

// ---- names ------------------------------------------------------------------

ZipEntryName ClassifyZipEntry(std::string_view raw) {
    // The path is filled in before the checks, so a refused name still carries its text for
    // messages. Backslashes are converted first, so that "..\x" is judged as "../x" and refused as
    // DotDot.
    ZipEntryName out;
    out.path.assign(raw.begin(), raw.end());
    for (char& c : out.path)
        if (c == '\\') c = '/';
    std::string& p = out.path;
    auto refuse = [&](ZipEntryKind k) {
        out.kind = k;
        return out;
    };
    if (p.empty()) return refuse(ZipEntryKind::Empty);
    if (p.find('\0') != std::string::npos) return refuse(ZipEntryKind::Nul);
    if (p.front() == '/') return refuse(ZipEntryKind::Absolute);
    // One trailing slash marks a folder and is removed, so "a/b/" becomes a Folder with the path
    // "a/b". The checks below still apply: "../" is reported as DotDot, not as Folder.
    bool folder = p.back() == '/';
    if (folder) p.pop_back();
    if (p.empty()) return refuse(ZipEntryKind::Empty);
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        return refuse(ZipEntryKind::DriveLetter);
    size_t start = 0;
    // The comparison includes the end so that an empty last part is seen. "a//" has lost one slash
    // and is "a/" here: after "a", start is 2, equal to the size, and the empty part gives
    // EmptyPart.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string_view part(p.data() + start, end - start);
        if (part.empty()) return refuse(ZipEntryKind::EmptyPart);
        if (part == "..") return refuse(ZipEntryKind::DotDot);
        if (part == ".") return refuse(ZipEntryKind::Dot);
        start = end + 1;
    }
    out.kind = folder ? ZipEntryKind::Folder : ZipEntryKind::File;
    return out;
}

const char* ZipEntryKindName(ZipEntryKind k) {
    switch (k) {
        case ZipEntryKind::File: return "file";
        case ZipEntryKind::Folder: return "folder";
        case ZipEntryKind::Empty: return "empty name";
        case ZipEntryKind::Absolute: return "absolute path";
        case ZipEntryKind::DriveLetter: return "drive letter";
        case ZipEntryKind::DotDot: return "\"..\" component";
        case ZipEntryKind::Dot: return "\".\" component";
        case ZipEntryKind::EmptyPart: return "empty component";
        case ZipEntryKind::Nul: return "NUL byte";
    }
    return "?";
}

std::string EscapeForLog(std::string_view name) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned: a signed char from 0x80 up would be negative, fall below
    // 0x20 and index outside hex. A line feed becomes \x0a, so a name cannot break a log line,
    // while UTF-8 text stays as it is.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int ZipFolderCut(const std::vector<std::string>& folders, std::string_view folderPart) {
    std::string dir(folderPart);
    for (char& c : dir)
        if (c == '\\') c = '/';
    // Folders are tried in list order and the first match wins. They are searched as written, so
    // they need forward slashes. The result is the number of leading characters to drop: with
    // "res/img" and "pack/res/img/a", p is 5 and own is 3, so 9 characters go and
    // "pack/res/img/a/x.png" becomes "img/a/x.png".
    for (const std::string& f : folders) {
        if (f.empty()) continue;
        size_t p = dir.find(f);
        if (p == std::string::npos) continue;
        size_t slash = f.rfind('/');
        size_t own = slash == std::string::npos ? 0 : slash;
        return static_cast<int>(p + own + 1);
    }
    return -1;
}

// ---- extraction ---------------------------------------------------------------

namespace {

struct ZipCloser {
    // Discarding closes the archive without writing anything back. A file handle belongs to its
    // archive and must be closed first, which the order of declarations in the functions below
    // ensures.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

// Owns one descriptor, with -1 for none. Declaring the moves removes the copies, so ownership can
// pass on but not be shared.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes and reports whether the close succeeded.
    bool close() {
        // The member is cleared even if the close fails, so the destructor does not close the same
        // number again after it may have been reused.
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// Reads errno when called, so it has to run before another system call can change it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

ZipPtr OpenArchive(const std::string& path, std::string& error) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        error = "cannot open " + path + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
    }
    return ZipPtr(z);
}

bool IsSymlinkEntry(zip_t* z, zip_uint64_t i) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // For entries made on Unix the upper 16 bits of the attributes hold the file mode. If the
    // attributes cannot be read the entry counts as ordinary, and WriteEntry makes a regular file
    // of it, since it creates no links.
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// Free bytes where dest is (or would be) made; nothing when unknown.
std::optional<uint64_t> FreeBytes(const std::string& dest) {
    // Climbs to the nearest existing parent, since statvfs needs a path that exists. A relative
    // "a/b" with neither part present ends up empty and is measured at the current folder.
    std::filesystem::path p(dest);
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) p = p.parent_path();
    if (p.empty()) p = ".";
    struct statvfs sv;
    if (::statvfs(p.c_str(), &sv) != 0) return std::nullopt;
    return static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
}

// One extraction run: the open destination and the running totals.
class Extractor {
public:
    Extractor(zip_t* z, const ZipLimits& limits, ZipExtractResult& r) : z_(z), limits_(limits), r_(r) {}

    bool OpenDest(const std::string& dest) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link with a missing target counts as
        // present and no folder is created for it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(dest, ec))) {
            std::filesystem::create_directories(dest, ec);
            if (ec) return Fail(ZipFailure::Io, "cannot create " + dest + ": " + ec.message());
            // Set only when dest was absent before. Extract deletes dest after a failure only in
            // that case, so a folder that was already there is not removed.
            made_ = true;
        }
        root_ = Fd(::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root_.valid()) return Fail(ZipFailure::Io, Errno("cannot open " + dest));
        // The cap is the smaller of the configured limit and the free space, measured once here.
        // Unknown free space leaves the limit as it is.
        uint64_t cap = limits_.maxTotalBytes;
        if (auto free = FreeBytes(dest); free && *free < cap) cap = *free;
        cap_ = cap;
        return true;
    }
    bool made() const { return made_; }

    // Writes entry i to rel (a safe relative path); None when written, else
    // what went wrong (the partial file is removed).
    ZipFailure WriteEntry(zip_uint64_t i, const std::string& rel, const std::string& shown, std::string& error) {
        size_t slash = rel.rfind('/');
        std::string leaf = slash == std::string::npos ? rel : rel.substr(slash + 1);
        Fd dir = OpenFolders(slash == std::string::npos ? std::string() : rel.substr(0, slash), error);
        if (!dir.valid()) return ZipFailure::Io;
        zip_stat_t st;
        zip_stat_init(&st);
        // Stays 0 when the archive gives no size; the ratio test below then divides by 1.
        uint64_t comp = 0;
        if (zip_stat_index(z_, i, 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)) comp = st.comp_size;
        ZipFilePtr zf(zip_fopen_index(z_, i, 0));
        if (!zf) {
            error = "cannot read " + shown + ": " + zip_strerror(z_);
            return ZipFailure::Corrupt;
        }
        // O_NOFOLLOW: a symlink left in the destination is never written through.
        Fd out(::openat(dir.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out.valid()) {
            error = Errno("cannot create " + shown);
            return ZipFailure::Io;
        }
        // The caller builds the message before this body runs, so errno is read before the close
        // can change it. An older file of the same name was truncated when opened and does not
        // come back.
        auto discard = [&](ZipFailure f, std::string why) {
            out.close();
            ::unlinkat(dir.get(), leaf.c_str(), 0);
            error = std::move(why);
            return f;
        };
        buffer_.resize(1 << 16);
        uint64_t written = 0;
        for (;;) {
            zip_int64_t n = zip_fread(zf.get(), buffer_.data(), buffer_.size());
            if (n < 0) return discard(ZipFailure::Corrupt, "cannot read " + shown + ": " + zip_file_strerror(zf.get()));
            if (n == 0) break;
            written += static_cast<uint64_t>(n);
            // Runs over the whole job and is not reduced when an entry is discarded, so failed
            // entries use up the cap too.
            total_ += static_cast<uint64_t>(n);
            // The sizes in the headers are not trusted: only bytes actually inflated count.
            if (total_ > cap_)
                return discard(ZipFailure::TooLarge, "archive inflates beyond " + std::to_string(cap_) + " bytes");
            // The division drops the remainder. Past the grace size, with 1000 compressed bytes
            // and a maxRatio of 100, 100999 bytes divide to 100 and pass, while 101000 give 101
            // and fail.
            if (written > limits_.ratioGrace && written / (comp ? comp : 1) > limits_.maxRatio)
                return discard(ZipFailure::Ratio, shown + " inflates beyond " + std::to_string(limits_.maxRatio) +
                                                      " times its size");
            const char* p = buffer_.data();
            size_t left = static_cast<size_t>(n);
            while (left > 0) {
                ssize_t w = ::write(out.get(), p, left);
                if (w < 0) {
                    if (errno == EINTR) continue;
                    return discard(ZipFailure::Io, Errno("cannot write " + shown));
                }
                // write may accept fewer bytes than it was offered, so the loop offers the rest
                // again.
                p += w;
                left -= static_cast<size_t>(w);
            }
        }
        // Some file systems report a write error only at close, so the entry is counted after this
        // check. The message is built before unlinkat, which may change errno.
        if (!out.close()) {
            std::string why = Errno("cannot close " + shown);
            ::unlinkat(dir.get(), leaf.c_str(), 0);
            error = why;
            return ZipFailure::Io;
        }
        ++r_.filesWritten;
        r_.bytesWritten += written;
        return ZipFailure::None;
    }

    // Records the failure that ends the job and returns false, so a caller can return it directly.
    // It must run before finish(false), which logs the stored error.
    bool Fail(ZipFailure f, std::string msg) {
        r_.ok = false;
        r_.failure = f;
        r_.error = std::move(msg);
        return false;
    }

private:
    // Opens (creating as needed) each folder of rel below the root, one
    // component at a time and never through a symlink.
    Fd OpenFolders(const std::string& rel, std::string& error) {
        // A duplicate, so that replacing cur closes the previous folder but leaves root_ open for
        // the next entry.
        Fd cur(::dup(root_.get()));
        size_t start = 0;
        while (cur.valid() && start < rel.size()) {
            size_t end = rel.find('/', start);
            if (end == std::string::npos) end = rel.size();
            std::string part = rel.substr(start, end - start);
            // EEXIST is accepted whatever the existing thing is; the open below then fails if it
            // is a file or a link.
            if (::mkdirat(cur.get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
                error = Errno("cannot create folder " + EscapeForLog(rel.substr(0, end)));
                return Fd();
            }
            Fd next(::openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid()) {
                error = Errno("cannot open folder " + EscapeForLog(rel.substr(0, end)));
                return Fd();
            }
            cur = std::move(next);
            start = end + 1;
        }
        if (!cur.valid()) error = Errno("cannot open the destination");
        return cur;
    }

    zip_t* z_;
    const ZipLimits& limits_;
    // The result belongs to Extract and must outlive this object, which writes counters and errors
    // straight into it.
    ZipExtractResult& r_;
    Fd root_;
    bool made_ = false;
    uint64_t cap_ = 0;
    uint64_t total_ = 0;
    std::vector<char> buffer_;
};

// Shared walk of the extraction jobs. folders == nullptr: the whole archive,
// or with prefix only what lies below that archive folder.
ZipExtractResult Extract(const std::string& zipPath, const std::string& dest, const std::vector<std::string>* folders,
                         const ZipLimits& limits, const std::string* prefix = nullptr) {
    ZipExtractResult r;
    std::string error;
    ZipPtr z = OpenArchive(zipPath, error);
    if (!z) {
        r.failure = ZipFailure::Open;
        r.error = error;
        eng::Log::Error(error);
        return r;
    }
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    Extractor ex(z.get(), limits, r);
    auto finish = [&](bool ok) {
        if (!ok) {
            eng::Log::Error("extraction of " + zipPath + " failed: " + r.error);
            if (ex.made()) {
                std::error_code ec;
                std::filesystem::remove_all(dest, ec);
            }
        } else {
            r.ok = true;
        }
        return r;
    };
    // Tested before OpenDest, so an archive refused here creates no destination folder. A negative
    // count is caught before the cast to unsigned.
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
        ex.Fail(ZipFailure::TooManyEntries, "archive holds " + std::to_string(count) + " entries, more than " +
                                               std::to_string(limits.maxEntries));
        return finish(false);
    }
    if (!ex.OpenDest(dest)) return finish(false);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const char* raw = zip_get_name(z.get(), i, ZIP_FL_ENC_GUESS);
        if (!raw) {
            ex.Fail(ZipFailure::Corrupt, "cannot read the header of entry " + std::to_string(i));
            return finish(false);
        }
        std::string rawName(raw);
        ZipEntryName name = ClassifyZipEntry(rawName);
        std::string shown = EscapeForLog(name.path);
        auto entryFailed = [&](const std::string& why) { r.failedEntries.push_back(shown + ": " + why); };

        if (name.kind == ZipEntryKind::Folder) {
            // WriteEntry creates folders as files need them, so an empty folder in the archive is
            // not made. Folder entries outside the selection are counted too, since the filters
            // come later.
            ++r.foldersSkipped;
            continue;
        }
        std::string rel = name.path;
        if (prefix) {
            // The slash keeps a folder from matching a longer name: with the prefix "img",
            // "img/a.png" becomes "a.png" while "img2/a.png" is skipped. Names outside the prefix
            // are passed over before the name check, so they cannot end the job.
            const std::string below = *prefix + "/";
            if (name.path.compare(0, below.size(), below) != 0 || name.path.size() == below.size()) continue;
            rel = name.path.substr(below.size());
        }
        if (folders) {
            // An unsafe name is left uncut and goes on to the check below, which records it even
            // if it lies outside the chosen folders.
            if (name.safe()) {
                size_t slash = rel.rfind('/');
                std::string dir = slash == std::string::npos ? std::string() : rel.substr(0, slash);
                int cut = ZipFolderCut(*folders, dir);
                if (cut < 0) continue;  // outside the chosen folders: not counted
                rel = static_cast<size_t>(cut) >= rel.size() ? std::string() : rel.substr(static_cast<size_t>(cut));
                // Cutting can turn an inner part into the start of the path. With the chosen
                // folder "a/C:", the entry "a/C:/x" is a File, but without its first 2 characters
                // it is "C:/x", a drive letter, and is refused.
                ZipEntryName again = ClassifyZipEntry(rel);
                if (again.kind != ZipEntryKind::File) {
                    eng::Log::Error("zip entry refused: " + shown + " (cut to an unusable name)");
                    entryFailed("unusable name");
                    continue;
                }
            }
        }
        if (!name.safe()) {
            std::string why = std::string("unsafe entry name (") + ZipEntryKindName(name.kind) + "): " + shown;
            eng::Log::Error("zip entry refused: " + why);
            // One bad name ends a whole-archive or subfolder job, while a chosen-folders job notes
            // the entry and goes on.
            if (!folders) {
                ex.Fail(ZipFailure::UnsafeName, why);
                return finish(false);
            }
            entryFailed(ZipEntryKindName(name.kind));
            continue;
        }
        if (IsSymlinkEntry(z.get(), i)) {
            std::string why = "symbolic link entry: " + shown;
            eng::Log::Error("zip entry refused: " + why);
            if (!folders) {
                ex.Fail(ZipFailure::Symlink, why);
                return finish(false);
            }
            entryFailed("symbolic link");
            continue;
        }
        ZipFailure f = ex.WriteEntry(i, rel, shown, error);
        if (f == ZipFailure::None) continue;
        // A cap ends every job; the chosen-folders job counts any other
        // failure against the entry and goes on.
        if (!folders || f == ZipFailure::TooLarge || f == ZipFailure::Ratio) {
            ex.Fail(f, error);
            return finish(false);
        }
        eng::Log::Error(error);
        entryFailed(error);
    }
    // A chosen-folders job gets here and reports ok even if single entries failed, so its callers
    // have to look at failedEntries as well.
    return finish(true);
}

}  // namespace

ZipExtractResult ExtractZip(const std::string& zipPath, const std::string& dest, const ZipLimits& limits) {
    return Extract(zipPath, dest, nullptr, limits);
}

ZipExtractResult ExtractZipFolders(const std::string& zipPath, const std::string& dest,
                                   const std::vector<std::string>& folders, const ZipLimits& limits) {
    return Extract(zipPath, dest, &folders, limits);
}

ZipExtractResult ExtractZipSubfolder(const std::string& zipPath, const std::string& folder, const std::string& dest,
                                     const ZipLimits& limits) {
    // Classifying serves only to turn backslashes into slashes and drop a trailing one; the kind
    // is ignored. "res\img\" becomes "res/img", and Extract adds the slash it compares with.
    std::string prefix = ClassifyZipEntry(folder).path;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return Extract(zipPath, dest, nullptr, limits, &prefix);
}

ZipReadResult ReadZipEntry(const std::string& zipPath, const std::string& wanted, uint64_t maxBytes) {
    ZipReadResult r;
    ZipPtr z = OpenArchive(zipPath, r.error);
    if (!z) return r;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            r.error = "cannot read the header of entry " + std::to_string(i);
            return r;
        }
        std::string name(raw);
        // Only the separators are made uniform; the name is compared and never used as a path, so
        // it is not classified. The wanted name needs forward slashes, and the first entry that
        // matches decides.
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name != wanted) continue;
        r.found = true;
        ZipFilePtr zf(zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0));
        if (!zf) {
            r.error = "cannot read " + EscapeForLog(name) + ": " + zip_strerror(z.get());
            return r;
        }
        char buf[2048];
        for (;;) {
            zip_int64_t n = zip_fread(zf.get(), buf, sizeof buf);
            if (n < 0) {
                r.error = "cannot read " + EscapeForLog(name) + ": " + zip_file_strerror(zf.get());
                r.bytes.clear();
                return r;
            }
            if (n == 0) break;
            // Checked before appending, so the result never grows beyond maxBytes; exactly
            // maxBytes is allowed. The partial content is cleared on failure.
            if (r.bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
                r.error = EscapeForLog(name) + " is larger than " + std::to_string(maxBytes) + " bytes";
                r.bytes.clear();
                return r;
            }
            r.bytes.append(buf, static_cast<size_t>(n));
        }
        r.ok = true;
        return r;
    }
    // Callers recognise this case by found, which stays false.
    r.ok = true;  // no such entry: not a failure
    return r;
}

}  // namespace device
