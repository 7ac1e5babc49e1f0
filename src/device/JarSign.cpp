/*
 * Signs a zip package in the JAR v1 scheme and checks such signatures, using OpenSSL for the
 * cryptography and libzip for the archive. Signing builds a chain: the digest of each file goes
 * into the manifest, the digests of the manifest and its sections go into the signature file, and
 * a PKCS#7 block signs that file. Verifying walks the chain from the other end, block first and
 * file bytes last. Both directions share the same name tests and digest helpers, so what one
 * leaves out or hashes, the other treats alike. Failures come back as a Result with an error text.
 */
#include "device/JarSign.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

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

// Reports the oldest queued OpenSSL error and empties the queue, so that a later failure is not
// described by a stale entry.
std::string SslError() {
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return "unknown error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

// Discarding closes an archive without writing pending changes. An early return from SignJar
// therefore drops the half-built output, and only an explicit zip_close commits it.
struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct P7Free {
    void operator()(PKCS7* p) const { PKCS7_free(p); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};

// Returns an empty pointer on failure and fills why; on success why is left untouched.
ZipPtr OpenZip(const std::string& path, std::string* why) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        *why = std::string("cannot open the package: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
    }
    return ZipPtr(z);
}

// Reads one whole entry into out, replacing its contents. A short read counts as failure. An empty
// entry skips the read and succeeds with 0 == 0.
bool ReadEntry(zip_t* z, zip_uint64_t idx, std::string& out) {
    zip_stat_t st;
    if (zip_stat_index(z, idx, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip_fopen_index(z, idx, 0);
    if (!f) return false;
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
    zip_fclose(f);
    return got == static_cast<zip_int64_t>(st.size);
}

std::string Base64(std::string_view bytes) {
    // Four characters for every started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes. A 32-byte digest gets 4 * 11 + 1 = 45 bytes, and the resize below
    // cuts the result to 44.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

std::string Sha256(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr)) return "";
    return std::string(reinterpret_cast<char*>(md), len);
}

std::string DigestB64(std::string_view bytes) { return Base64(Sha256(bytes)); }

// "Key: value" as a manifest line: at most 72 bytes a line, continued on
// lines starting with one space, never splitting a UTF-8 character.
std::string HeaderLine(std::string_view key, std::string_view value) {
    // The limit counts the key, the separator and the leading space of a continuation, but not the
    // CRLF. A header of 150 bytes becomes lines carrying 72, 71 and 7 bytes of it.
    std::string all = std::string(key) + ": " + std::string(value);
    std::string out;
    size_t i = 0;
    size_t room = 72;
    while (i < all.size()) {
        size_t n = std::min(room, all.size() - i);
        // If the next line would begin inside a multi-byte character, the cut moves back to that
        // character's first byte. Stopping at one byte guarantees that the outer loop advances.
        if (i + n < all.size())
            while (n > 1 && (static_cast<unsigned char>(all[i + n]) & 0xC0) == 0x80) --n;
        if (!out.empty()) out += ' ';
        out.append(all, i, n);
        out += "\r\n";
        i += n;
        // The leading space uses up one of the 72 bytes on each continuation line.
        room = 71;
    }
    return out;
}

// Tells which entries belong to a signature rather than to the content. SignJar drops them and
// VerifyJar exempts them from the manifest, so both must use this one test. Only names directly in
// META-INF/ count: META-INF/cert.rsa matches, META-INF/lib/a.SF does not.
bool IsSignatureFile(std::string_view name) {
    if (name.substr(0, 9) != "META-INF/") return false;
    std::string_view rest = name.substr(9);
    if (rest.find('/') != std::string_view::npos) return false;
    std::string upper(rest);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper == "MANIFEST.MF" || upper.rfind("SIG-", 0) == 0) return true;
    for (std::string_view ext : {".SF", ".RSA", ".DSA", ".EC"})
        if (upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0) return true;
    return false;
}

bool IsDirectory(std::string_view name) { return !name.empty() && name.back() == '/'; }

// The ok flag separates a file that cannot be opened from an empty one, since both return an empty
// string.
std::string ReadFileBytes(const std::string& path, bool* ok) {
    std::unique_ptr<BIO, BioFree> b(BIO_new_file(path.c_str(), "rb"));
    *ok = false;
    if (!b) return "";
    std::string out;
    char buf[4096];
    int n;
    while ((n = BIO_read(b.get(), buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    *ok = true;
    return out;
}

// Tries PEM first and falls back to DER on the same bytes. The failed PEM attempt leaves errors
// queued, which are cleared so that SslError does not report them later.
std::unique_ptr<X509, X509Free> ReadCert(const std::string& path) {
    bool ok = false;
    std::string bytes = ReadFileBytes(path, &ok);
    if (!ok) return nullptr;
    std::unique_ptr<BIO, BioFree> b(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    X509* x = PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr);
    if (!x) {
        ERR_clear_error();
        // d2i_X509 moves the pointer it is given, so it gets a separate one.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
        x = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
    }
    ERR_clear_error();
    return std::unique_ptr<X509, X509Free>(x);
}

std::unique_ptr<EVP_PKEY, KeyFree> ReadKey(const std::string& path) {
    bool ok = false;
    std::string bytes = ReadFileBytes(path, &ok);
    if (!ok) return nullptr;
    std::unique_ptr<BIO, BioFree> b(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    // A key protected by a pass phrase is refused rather than prompted for.
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
    if (!k) {
        ERR_clear_error();
        // The PEM attempt has consumed the first BIO, so the DER attempt needs a fresh one over
        // the same bytes.
        std::unique_ptr<BIO, BioFree> d(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        k = d2i_PrivateKey_bio(d.get(), nullptr);
    }
    ERR_clear_error();
    // The bytes held the secret: wipe them before they are freed.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return std::unique_ptr<EVP_PKEY, KeyFree>(k);
}

// A manifest or signature file cut into its sections; each keeps its raw
// bytes (with the blank line that ends it) and its attributes, continuation
// lines joined.
struct Section {
    // A view into the parsed text, not a copy: that string must outlive the section and stay
    // unmodified.
    std::string_view raw;
    std::map<std::string, std::string> attrs;
};

// Returns false on a malformed line and also when no section with attributes was found, so after
// success the first element exists. Extra blank lines produce no section. A key repeated within
// one section keeps its last value.
bool ParseSections(std::string_view text, std::vector<Section>& out) {
    size_t i = 0;
    while (i < text.size()) {
        Section s;
        size_t start = i;
        std::string lastKey;
        bool any = false;
        while (i < text.size()) {
            size_t eol = text.find('\n', i);
            if (eol == std::string_view::npos) eol = text.size();
            std::string_view line = text.substr(i, eol - i);
            // Steps past the newline, or stays at the end when the last line has none.
            i = eol < text.size() ? eol + 1 : eol;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) break;
            // A continuation line extends the latest key: "Name: a/lo" followed by " ng.txt" gives
            // "a/long.txt". Without an earlier key in the section it has nothing to extend, and
            // parsing fails.
            if (line.front() == ' ') {
                if (lastKey.empty()) return false;
                s.attrs[lastKey].append(line.substr(1));
                continue;
            }
            size_t colon = line.find(": ");
            if (colon == std::string_view::npos || colon == 0) return false;
            lastKey = std::string(line.substr(0, colon));
            s.attrs[lastKey] = std::string(line.substr(colon + 2));
            any = true;
        }
        // By now i is past the blank line, so raw includes it. SignJar hashes each section with
        // its closing CRLF, and the digests would differ if it were cut off here.
        s.raw = text.substr(start, i - start);
        if (any) out.push_back(std::move(s));
    }
    return !out.empty();
}

// The pointer refers into the section's map and lasts only as long as the section; null means the
// attribute is absent.
const std::string* Attr(const Section& s, const char* key) {
    auto it = s.attrs.find(key);
    return it == s.attrs.end() ? nullptr : &it->second;
}

constexpr const char* kCreatedBy = "1.0 (Quillora)";

}  // namespace

Result SignJar(const std::string& certPath, const std::string& keyPath, const std::string& in, const std::string& out) {
    std::unique_ptr<X509, X509Free> cert = ReadCert(certPath);
    if (!cert) return Fail("the certificate cannot be read");
    std::unique_ptr<EVP_PKEY, KeyFree> key = ReadKey(keyPath);
    if (!key) return Fail("the signing key cannot be read");
    // Checked before the package is opened, because a signature made with an unrelated key could
    // not be verified with the certificate it carries.
    if (X509_check_private_key(cert.get(), key.get()) != 1) {
        ERR_clear_error();
        return Fail("the signing key does not belong to the certificate");
    }

    std::string why;
    ZipPtr src = OpenZip(in, &why);
    if (!src) return Fail(why);

    // Entries to keep, in their order; their digests make the manifest.
    std::string manifest = HeaderLine("Manifest-Version", "1.0") + HeaderLine("Created-By", kCreatedBy) + "\r\n";
    // Copied before any entry section is appended, because the signature file also carries a
    // digest of the main attributes alone.
    const std::string mainSection = manifest;
    std::string sfSections;
    std::vector<std::pair<zip_uint64_t, std::string>> keep;
    const zip_int64_t count = zip_get_num_entries(src.get(), 0);
    std::string bytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(src.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!n) return Fail(std::string("cannot read the package: ") + zip_strerror(src.get()));
        std::string name(n);
        // Signatures already present are not kept, so they are neither listed nor copied. This
        // lets a signed package be signed again.
        if (IsSignatureFile(name)) continue;
        // Recorded before the directory test: directories are copied to the output but get no
        // manifest section, having no bytes to digest.
        keep.emplace_back(static_cast<zip_uint64_t>(i), name);
        if (IsDirectory(name)) continue;
        if (!ReadEntry(src.get(), static_cast<zip_uint64_t>(i), bytes))
            return Fail("cannot read " + name + " in the package");
        // The manifest holds the digest of the file's bytes, while the signature file holds the
        // digest of this section's text. Any change to the layout here, even the final CRLF,
        // changes the second digest.
        std::string section = HeaderLine("Name", name) + HeaderLine("SHA-256-Digest", DigestB64(bytes)) + "\r\n";
        sfSections += HeaderLine("Name", name) + HeaderLine("SHA-256-Digest", DigestB64(section)) + "\r\n";
        manifest += section;
    }
    // Must come after the loop, since the whole-manifest digest covers every section. The lone
    // CRLF ends the main attributes before the per-entry sections begin.
    std::string sf = HeaderLine("Signature-Version", "1.0") + HeaderLine("Created-By", kCreatedBy) +
                     HeaderLine("SHA-256-Digest-Manifest", DigestB64(manifest)) +
                     HeaderLine("SHA-256-Digest-Manifest-Main-Attributes", DigestB64(mainSection)) + "\r\n" +
                     sfSections;

    std::unique_ptr<BIO, BioFree> sfBio(BIO_new_mem_buf(sf.data(), static_cast<int>(sf.size())));
    // PARTIAL allows the signer to be added afterwards with SHA-256 named explicitly. DETACHED
    // leaves the signature file's content out of the block, BINARY keeps its bytes from being
    // translated as text, and NOATTR makes the signature cover the content directly.
    const int flags = PKCS7_PARTIAL | PKCS7_DETACHED | PKCS7_BINARY | PKCS7_NOATTR | PKCS7_NOSMIMECAP;
    std::unique_ptr<PKCS7, P7Free> p7(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!p7 || !PKCS7_sign_add_signer(p7.get(), cert.get(), key.get(), EVP_sha256(), flags) ||
        !PKCS7_final(p7.get(), sfBio.get(), flags))
        return Fail("cannot sign: " + SslError());
    const bool isEc = EVP_PKEY_base_id(key.get()) == EVP_PKEY_EC;
    // The block shares the base name CERT with the signature file, which is how VerifyJar pairs
    // them.
    const char* blockName = isEc ? "META-INF/CERT.EC" : "META-INF/CERT.RSA";
    // The first call only measures the encoding; the second writes it and advances bp, so the
    // block is accessed through its string afterwards.
    int blockLen = i2d_PKCS7(p7.get(), nullptr);
    if (blockLen <= 0) return Fail("cannot encode the signature: " + SslError());
    std::string block(static_cast<size_t>(blockLen), '\0');
    unsigned char* bp = reinterpret_cast<unsigned char*>(block.data());
    i2d_PKCS7(p7.get(), &bp);

    // Written beside the output and renamed over it once whole.
    const std::string tmp = out + ".signing";
    std::error_code ec;
    // Clears a leftover from an interrupted run; the error code is ignored because the file
    // normally does not exist.
    std::filesystem::remove(tmp, ec);
    int err = 0;
    ZipPtr dst(zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!dst) return Fail("cannot create the signed package");
    // The buffers stay alive until zip_close, which reads them.
    const std::pair<const char*, const std::string*> meta[] = {
        {"META-INF/MANIFEST.MF", &manifest}, {"META-INF/CERT.SF", &sf}, {blockName, &block}};
    // The signature entries are added first, so they precede the content in the archive.
    for (const auto& [name, data] : meta) {
        zip_source_t* s = zip_source_buffer(dst.get(), data->data(), data->size(), 0);
        // A successful add hands the source over to the archive, so it is freed here only when the
        // add failed.
        if (!s || zip_file_add(dst.get(), name, s, ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            return Fail(std::string("cannot add ") + name + ": " + zip_strerror(dst.get()));
        }
    }
    for (const auto& [idx, name] : keep) {
        // The entry's stored bytes are copied as they are, compressed or not.
        zip_source_t* s = zip_source_zip(dst.get(), src.get(), idx, ZIP_FL_COMPRESSED, 0, -1);
        if (!s) return Fail("cannot copy " + name + ": " + zip_strerror(dst.get()));
        // zip_dir_add takes no source, so for a directory the unused one is always freed. For a
        // file the archive owns it after success, and it is freed only on failure.
        zip_int64_t at = IsDirectory(name) ? zip_dir_add(dst.get(), name.c_str(), ZIP_FL_ENC_UTF_8)
                                           : zip_file_add(dst.get(), name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (IsDirectory(name)) zip_source_free(s);
        if (at < 0) {
            if (!IsDirectory(name)) zip_source_free(s);
            return Fail("cannot copy " + name + ": " + zip_strerror(dst.get()));
        }
    }
    // The actual writing happens in zip_close, which still reads from src and the buffers.
    // Ownership is released first because a successful close frees the archive; after a failed
    // close it still exists and must be discarded.
    zip_t* raw = dst.release();
    if (zip_close(raw) != 0) {
        std::string w = std::string("cannot write the signed package: ") + zip_strerror(raw);
        zip_discard(raw);
        std::filesystem::remove(tmp, ec);
        return Fail(w);
    }
    // The input is closed only after zip_close has copied from it, and before the rename, which
    // may replace that very file when out equals in.
    src.reset();
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Fail("cannot place the signed package: " + ec.message());
    }
    return Ok();
}

// Checks run from the signature block down to the file bytes, and the first mismatch ends them
// with its own error text.
Result VerifyJar(const std::string& path) {
    std::string why;
    ZipPtr z = OpenZip(path, &why);
    if (!z) return Fail(why);
    std::map<std::string, zip_uint64_t> entries;
    std::vector<std::string> sfNames;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!n) return Fail("cannot read the package's entries");
        // Later steps look entries up by name, so a second entry with the same name would escape
        // the digest check. It is rejected here.
        if (!entries.emplace(n, static_cast<zip_uint64_t>(i)).second) return Fail(std::string("duplicate entry ") + n);
        std::string_view name(n);
        if (IsSignatureFile(name) && name.size() > 3 && name.substr(name.size() - 3) == ".SF") sfNames.emplace_back(n);
    }
    if (sfNames.size() != 1) return Fail(sfNames.empty() ? "the package is not signed" : "more than one signer");
    // Removes ".SF": META-INF/CERT.SF gives META-INF/CERT, to which the block's extension is added
    // below.
    const std::string base = sfNames[0].substr(0, sfNames[0].size() - 3);
    std::string manifest, sf, block;
    auto mf = entries.find("META-INF/MANIFEST.MF");
    if (mf == entries.end() || !ReadEntry(z.get(), mf->second, manifest)) return Fail("no manifest");
    if (!ReadEntry(z.get(), entries[sfNames[0]], sf)) return Fail("the signature file cannot be read");
    bool haveBlock = false;
    for (const char* ext : {".RSA", ".EC", ".DSA"}) {
        auto b = entries.find(base + ext);
        if (b != entries.end()) {
            if (!ReadEntry(z.get(), b->second, block)) return Fail("the signature block cannot be read");
            haveBlock = true;
            break;
        }
    }
    if (!haveBlock) return Fail("no signature block");

    // The block signs the signature file.
    const unsigned char* bp = reinterpret_cast<const unsigned char*>(block.data());
    std::unique_ptr<PKCS7, P7Free> p7(d2i_PKCS7(nullptr, &bp, static_cast<long>(block.size())));
    if (!p7) return Fail("the signature block is damaged");
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    std::unique_ptr<BIO, BioFree> sfBio(BIO_new_mem_buf(sf.data(), static_cast<int>(sf.size())));
    // No separate content is in the block, so the signature file is supplied through sfBio.
    // NOVERIFY skips the certificate chain: the signature must match the certificate in the block,
    // but a self-signed one passes and the store stays empty.
    if (PKCS7_verify(p7.get(), nullptr, store.get(), sfBio.get(), nullptr, PKCS7_NOVERIFY | PKCS7_BINARY) != 1)
        return Fail("the signature does not match: " + SslError());

    // Their raw views point into manifest and sf, which must not change from here on.
    std::vector<Section> ms, ss;
    if (!ParseSections(manifest, ms)) return Fail("the manifest is damaged");
    if (!ParseSections(sf, ss)) return Fail("the signature file is damaged");
    // The signature file covers the manifest: whole, or section by section.
    const std::string* whole = Attr(ss[0], "SHA-256-Digest-Manifest");
    // When the whole-manifest digest is absent or differs, the manifest can still pass if each
    // named section matches its own digest.
    if (!whole || *whole != DigestB64(manifest)) {
        std::map<std::string, std::string_view> rawByName;
        for (size_t i = 1; i < ms.size(); ++i)
            if (const std::string* n = Attr(ms[i], "Name")) rawByName[*n] = ms[i].raw;
        std::map<std::string, bool> covered;
        for (size_t i = 1; i < ss.size(); ++i) {
            const std::string* n = Attr(ss[i], "Name");
            const std::string* d = Attr(ss[i], "SHA-256-Digest");
            auto it = n ? rawByName.find(*n) : rawByName.end();
            if (!n || !d || it == rawByName.end() || *d != DigestB64(it->second))
                return Fail("the manifest was changed after signing");
            covered[*n] = true;
        }
        // Catches manifest sections that the signature file does not mention: with a and b in the
        // manifest but only a covered, 1 != 2 fails.
        if (covered.size() != rawByName.size()) return Fail("the manifest was changed after signing");
    }
    // Every file is listed with the digest of its bytes, and nothing listed is missing.
    std::map<std::string, std::string> listed;
    // Starts at 1 because the first section holds the main attributes, which describe no entry.
    for (size_t i = 1; i < ms.size(); ++i) {
        const std::string* n = Attr(ms[i], "Name");
        const std::string* d = Attr(ms[i], "SHA-256-Digest");
        if (!n || !d) return Fail("a manifest section has no name or digest");
        listed[*n] = *d;
    }
    std::string bytes;
    for (const auto& [name, idx] : entries) {
        if (IsDirectory(name) || IsSignatureFile(name)) continue;
        auto it = listed.find(name);
        if (it == listed.end()) return Fail("unsigned entry " + name);
        if (!ReadEntry(z.get(), idx, bytes)) return Fail("cannot read " + name);
        if (it->second != DigestB64(bytes)) return Fail("entry " + name + " was changed after signing");
        // Matched names are struck off, so whatever remains after the loop is listed in the
        // manifest but absent from the package.
        listed.erase(it);
    }
    if (!listed.empty()) return Fail("entry " + listed.begin()->first + " is missing");
    return Ok();
}

}  // namespace device::package
