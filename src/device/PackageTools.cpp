/*
 * Rewrites the text manifest and the string table of an unpacked package, and packs a folder into
 * a zip archive. The two rewriting calls check their input first, build the complete new text in
 * memory and hand it to one atomic write, so a refused call leaves the output path alone. The
 * packing call lists and sorts the files before it opens the archive, and libzip then reads and
 * writes the data when the archive is closed. No state is kept between calls; problems come back
 * as text in a Result.
 */
#include "device/PackageTools.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/files.h"
#include "engine/utf8.h"

namespace fs = std::filesystem;

namespace device::package {
namespace {

Result Fail(std::string why) {
    Result r;
    r.error = std::move(why);
    return r;
}

Result Ok() {
    Result r;
    r.ok = true;
    return r;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 16 MiB, which is 16777216 bytes. It caps both the manifest and the resource table, and a file of
// exactly this size still passes.
constexpr size_t kMaxTableBytes = 16u << 20;

// Whether the first element of an XML text is <manifest>, past the
// declaration, comments, a doctype and white space.
bool RootIsManifest(std::string_view x) {
    // Each round skips white space and then one declaration, comment or doctype, leaving i just
    // behind its closing mark. An unclosed one, or plain text before the first element, ends the
    // check with false.
    size_t i = 0;
    if (x.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    for (;;) {
        while (i < x.size() && (x[i] == ' ' || x[i] == '\t' || x[i] == '\r' || x[i] == '\n')) ++i;
        if (i >= x.size() || x[i] != '<') return false;
        std::string_view rest = x.substr(i);
        std::string_view close;
        if (rest.substr(0, 2) == "<?")
            close = "?>";
        else if (rest.substr(0, 4) == "<!--")
            close = "-->";
        else if (rest.substr(0, 2) == "<!")
            close = ">";
        if (close.empty()) break;
        size_t end = x.find(close, i + 2);
        if (end == std::string_view::npos) return false;
        i = end + close.size();
    }
    constexpr std::string_view tag = "<manifest";
    if (x.substr(i, tag.size()) != tag) return false;
    size_t after = i + tag.size();
    if (after >= x.size()) return false;
    // The character behind the tag must end the name, or an element whose name merely begins with
    // "manifest", such as "manifestos", would pass.
    char c = x[after];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

bool StoredKind(const std::string& name) {
    // Only a dot in the last path component starts an extension. In "a.b/c" the slash at 3 follows
    // the dot at 1, so the entry has none and is deflated; "img/A.PNG" is lower-cased to "png" and
    // stored.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "ogg" || ext == "mp3";
}

}  // namespace

bool IsValidPackageName(std::string_view name) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        // Runs at the start of each part, so an empty part fails here: at the second dot of
        // "a..b", at a leading dot, or at the end of the text after the last dot of "a.b.".
        if (i >= name.size() || !IsLetter(name[i])) return false;
        ++i;
        while (i < name.size() && (IsLetter(name[i]) || IsDigit(name[i]) || name[i] == '_')) ++i;
        ++parts;
        if (i == name.size()) break;
        if (name[i] != '.') return false;
        ++i;
    }
    return parts >= 2;
}

bool ParseVersionCode(std::string_view text, long long* value) {
    // from_chars accepts a minus sign, so the first character has to be a digit. Leading zeros are
    // fine: "007" gives 7.
    if (text.empty() || !IsDigit(text.front())) return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number too big for long long is reported through ec, and trailing text such as the "a" of
    // "12a" leaves end short of the end of the text. A refusal leaves *value untouched.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (v < 0 || v > 2100000000LL) return false;
    if (value) *value = v;
    return true;
}

bool IsValidVersionName(std::string_view text) {
    // An empty name passes. The index advances by the decoded length, so the later bytes of a
    // multi-byte character are not judged on their own.
    for (size_t i = 0; i < text.size();) {
        eng::utf8::Decoded d = eng::utf8::DecodeAt(text, i);
        if (!d.valid) return false;
        if (d.cp < 0x20 || (d.cp >= 0x7f && d.cp <= 0x9f)) return false;
        i += d.length;
    }
    return true;
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand that begins an inserted entity is not escaped a
    // second time.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ManifestText(std::string_view packname, std::string_view versionName, long long versionCode) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"";
    out += " package=\"" + XmlEscape(packname) + "\"";
    out += " android:versionCode=\"" + std::to_string(versionCode) + "\"";
    out += " android:versionName=\"" + XmlEscape(versionName) + "\">\n";
    out += "    <application android:label=\"@string/app_name\" android:icon=\"@drawable/app_icon\" />\n";
    out += "</manifest>\n";
    return out;
}

Result ModifyManifest(const std::string& packname, const std::string& versionName, const std::string& versionCode,
                      const std::string& in, const std::string& out) {
    // The three values are checked before the input is opened, so a bad argument is reported ahead
    // of a missing file.
    if (!IsValidPackageName(packname)) return Fail("not a package name: \"" + packname + "\"");
    long long code = 0;
    if (!ParseVersionCode(versionCode, &code)) return Fail("not a version code: \"" + versionCode + "\"");
    if (!IsValidVersionName(versionName)) return Fail("the version name holds control characters or bad UTF-8");
    auto text = eng::files::ReadFile(in);
    if (!text) return Fail("cannot read the manifest " + in);
    if (text->size() > kMaxTableBytes || !RootIsManifest(*text)) return Fail("not a manifest: " + in);
    // The input served only for the check above; the new text is built from the arguments alone.
    // The code is written from the parsed number, so "007" comes out as 7.
    eng::files::WriteResult w = eng::files::WriteFileAtomic(out, ManifestText(packname, versionName, code), false);
    if (!w) return Fail(w.error);
    return Ok();
}

Result ModifyAppName(const std::string& oldName, const std::string& newName, const std::string& in,
                     const std::string& out) {
    auto text = eng::files::ReadFile(in);
    if (!text) return Fail("cannot read the resource table " + in);
    if (text->size() > kMaxTableBytes) return Fail("resource table too large: " + in);
    // With false as its last argument, parse reports bad JSON as a discarded value instead of
    // throwing. The ordered type keeps the keys in the order of the input file.
    nlohmann::ordered_json table = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (table.is_discarded() || !table.is_object()) return Fail("not a resource table: " + in);
    auto strings = table.find("strings");
    if (strings == table.end() || !strings->is_object()) return Fail("the resource table has no strings: " + in);
    int replaced = 0;
    for (auto& [key, value] : strings->items()) {
        (void)key;
        // Whole values are compared, so a string that merely contains oldName stays. A match
        // counts even when newName equals oldName.
        if (value.is_string() && value.get_ref<const std::string&>() == oldName) {
            value = newName;
            ++replaced;
        }
    }
    if (replaced == 0) return Fail("no string \"" + oldName + "\" in the resource table");
    // dump throws on a string that is not valid UTF-8, and newName reaches it unchecked, so the
    // exception is turned into a failure before anything is written.
    std::string bytes;
    try {
        bytes = table.dump();
    } catch (const nlohmann::json::exception& e) {
        return Fail(std::string("the new name cannot be written: ") + e.what());
    }
    eng::files::WriteResult w = eng::files::WriteFileAtomic(out, bytes, false);
    if (!w) return Fail(w.error);
    return Ok();
}

Result CompressFolder(const std::string& folder, const std::string& out) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Fail("no folder " + folder);
    fs::path base(folder);
    // Both sides of the comparison in the loop are resolved the same way, so the output is
    // recognised however its path was spelled. weakly_canonical also accepts a path that does not
    // exist yet.
    fs::path outCanon = fs::weakly_canonical(out, ec);
    struct Entry {
        std::string name;
        std::string path;
    };
    std::vector<Entry> entries;
    // The iterator does not descend through folder links; file links are skipped.
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, because ec drives the loop and an error put into it would end the
        // walk.
        std::error_code sec;
        fs::file_status st = it->symlink_status(sec);
        if (sec) return Fail("cannot look at " + it->path().string() + ": " + sec.message());
        if (!fs::is_regular_file(st)) continue;
        // An earlier archive at the output path is not packed into the new one.
        std::error_code cec;
        if (!outCanon.empty() && fs::weakly_canonical(it->path(), cec) == outCanon) continue;
        entries.push_back({it->path().lexically_relative(base).generic_string(), it->path().string()});
    }
    if (ec) return Fail("cannot list " + folder + ": " + ec.message());
    // Directory order differs between file systems; sorting gives the same tree the same entry
    // order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    if (entries.empty()) {
        // libzip writes no file for an empty archive; an empty folder still
        // packs to a valid, empty zip.
        static const char kEmpty[22] = {'P', 'K', 5, 6};
        eng::files::WriteResult w = eng::files::WriteFileAtomic(out, std::string_view(kEmpty, sizeof kEmpty), false);
        if (!w) return Fail(w.error);
        return Ok();
    }

    int err = 0;
    zip_t* z = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        std::string why = "cannot create " + out + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return Fail(why);
    }
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_file(z, e.path.c_str(), 0, -1);
        if (!src) {
            std::string why = "cannot read " + e.path + ": " + zip_strerror(z);
            zip_discard(z);
            return Fail(why);
        }
        // Once added, the source belongs to the archive and is released with it; after a failed
        // add it must be freed here. The file's data is read only in zip_close, so the file has to
        // stay in place until then.
        zip_int64_t idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            std::string why = "cannot add " + e.name + ": " + zip_strerror(z);
            zip_source_free(src);
            zip_discard(z);
            return Fail(why);
        }
        zip_int32_t method = StoredKind(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), method, 0) != 0) {
            std::string why = "cannot set the compression of " + e.name + ": " + zip_strerror(z);
            zip_discard(z);
            return Fail(why);
        }
    }
    // The archive is written here, to a temporary file renamed into place.
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive object alive, so its message can still be read,
        // and it must then be discarded.
        std::string why = "cannot write " + out + ": " + zip_strerror(z);
        zip_discard(z);
        return Fail(why);
    }
    return Ok();
}

}  // namespace device::package
