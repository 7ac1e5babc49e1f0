#pragma once
// What the package plug-in does to an unpacked installation package: the
// package name and version in the text manifest, the application name in the
// resource table, and packing a folder into a zip archive. Plain calls with
// explicit inputs, safe on worker threads; every file is written atomically.
#include <string>
#include <string_view>

namespace device::package {

struct Result {
    bool ok = false;
    std::string error;  // empty when ok
    explicit operator bool() const { return ok; }
};

// Dot-separated parts, at least two, each a letter followed by letters,
// digits or "_" ("com.game.app1"). The package name becomes a folder name of
// the published game, so "..", "." and "a..b" must never pass.
bool IsValidPackageName(std::string_view name);
// A whole decimal integer 0..2100000000, nothing else.
bool ParseVersionCode(std::string_view text, long long* value = nullptr);
// Text fit for the manifest: valid UTF-8 without control characters.
bool IsValidVersionName(std::string_view text);
// The text with & < > " ' written as XML entities.
std::string XmlEscape(std::string_view text);
// The manifest the package carries, with these values.
std::string ManifestText(std::string_view packname, std::string_view versionName, long long versionCode);

// Reads the manifest at in (its root element must be <manifest>), writes the
// manifest with the new package name, version name and code to out.
Result ModifyManifest(const std::string& packname, const std::string& versionName, const std::string& versionCode,
                      const std::string& in, const std::string& out);

// The resource table is JSON {"strings":{"app_name":"..."}}: every string of
// "strings" equal to oldName becomes newName. None equal is a failure.
Result ModifyAppName(const std::string& oldName, const std::string& newName, const std::string& in,
                     const std::string& out);

// A zip of every regular file below folder, entries named by their path
// relative to it with "/", in byte order of the names, UTF-8 names flagged as
// such; images and sounds that are compressed already are stored, the rest
// deflated. Symbolic links are skipped. The archive appears at out only when
// it was written whole.
Result CompressFolder(const std::string& folder, const std::string& out);

}  // namespace device::package
