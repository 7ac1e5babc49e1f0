/*
 * Signs small zip packages with SignJar and checks the result with VerifyJar, by listing entries,
 * and with the jarsigner and apksigner tools. The fixture makes a key with its certificate and
 * packs a folder, stale signature files included, into in.apk; tests sign that into out.apk.
 * Tamper tests copy the signed package to bad.apk, change one entry there and expect verification
 * to fail, so the signed original stays intact for the next round.
 */
#include "device/JarSign.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/PackageTools.h"
#include "engine/files.h"
#include "support/harness.h"
#include "support/tools.h"

namespace fs = std::filesystem;
namespace pkg = device::package;

namespace {

// A fresh RSA key and its self-signed certificate, as PEM files.
void MakeKey(const std::string& keyPath, const std::string& certPath, const char* cn, bool ec = false) {
    EVP_PKEY* key = ec ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048);
    // A failed ASSERT in this helper returns from the helper only; the calling test is marked
    // failed but runs on.
    ASSERT_NE(key, nullptr);
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    // Valid from now for 30 years of 365 days, given in seconds.
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 365 * 30);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. This and the fields above must be
    // set before X509_sign, because the signature covers them.
    X509_set_issuer_name(x, name);
    ASSERT_GT(X509_sign(x, key, EVP_sha256()), 0);
    FILE* f = std::fopen(keyPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // With no cipher given the key is written unencrypted, so no passphrase is needed to read it.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen(certPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    PEM_write_X509(f, x);
    std::fclose(f);
    // The certificate holds its own reference to the public key, so both objects are freed here.
    X509_free(x);
    EVP_PKEY_free(key);
}

// Keeps archive order and repeated names, so counting a name also reveals an entry written twice.
// An archive that cannot be opened gives an empty list; the tests also expect some names exactly
// once, so that case cannot pass unnoticed.
std::vector<std::string> Names(const std::string& zipPath) {
    std::vector<std::string> out;
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.emplace_back(zip_get_name(z, i, 0));
    zip_discard(z);
    return out;
}

// Replaces (or adds) one entry of a zip.
void PutEntry(const std::string& zipPath, const std::string& name, const std::string& bytes) {
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), 0, &err);
    ASSERT_NE(z, nullptr);
    // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so bytes
    // must stay alive until then.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    // The overwrite flag replaces an entry of the same name and otherwise adds a new one, so one
    // helper serves both kinds of tampering.
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// Returns the command's exit code, or -1 if it could not be started or did not exit normally.
// Error output is merged into the text, and the pipe is read to its end before pclose so the
// command cannot block on a full pipe.
int Shell(const std::string& cmd, std::string* output = nullptr) {
    std::string all;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    int rc = ::pclose(p);
    if (output) *output = all;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class JarSign : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = tmp_.path();
        MakeKey(root_ + "/key.pem", root_ + "/cert.pem", "Quillora Test");
        const std::string f = root_ + "/pkg";
        // A long Chinese name wraps over manifest lines without splitting a character.
        const std::string longName = "assets/image/picture/" + std::string(12, 'x') + "勇者的长长的名字和更多的文字.png";
        // The long name takes 79 bytes in UTF-8: 21 for the folders, 12 for the x run, 42 for
        // fourteen Chinese characters and 4 for the ending. With "Name: " in front that makes 85,
        // past the 72 bytes a manifest line may hold.
        for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"AndroidManifest.xml", pkg::ManifestText("com.my.game", "1.0", 1)},
                 {"assets/config.txt", "{\"type\":3}"},
                 {"assets/data/map0.json", std::string(5000, 'm')},
                 {longName, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0')},
                 {"META-INF/services/x", "kept and signed"},
                 {"META-INF/OLD.SF", "stale"},
                 {"META-INF/OLD.RSA", "stale"},
                 {"META-INF/SIG-OLD", "stale"}}) {
            ASSERT_TRUE(eng::files::MakeDirs(fs::path(f + "/" + name).parent_path().string()));
            ASSERT_TRUE(eng::files::WriteFileAtomic(f + "/" + name, bytes, true, eng::files::Durability::Unsynced));
        }
        ASSERT_TRUE(pkg::CompressFolder(f, root_ + "/in.apk")) << "pack";
    }
    qtest::TempDir tmp_;
    // The path of tmp_ as a plain string, set in SetUp, so that file names can be appended with a
    // leading slash.
    std::string root_;
};

TEST_F(JarSign, ASignedPackageVerifiesAndDropsTheOldSignature) {
    const pkg::Result r = pkg::SignJar(root_ + "/cert.pem", root_ + "/key.pem", root_ + "/in.apk", root_ + "/out.apk");
    ASSERT_TRUE(r) << r.error;
    const pkg::Result v = pkg::VerifyJar(root_ + "/out.apk");
    EXPECT_TRUE(v) << v.error;
    std::vector<std::string> names = Names(root_ + "/out.apk");
    // The stale signature files must go, but services/x must stay: signing may not simply empty
    // META-INF.
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/OLD.SF"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/OLD.RSA"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/SIG-OLD"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/CERT.SF"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/services/x"), 1);
    // No working file may be left beside the output once signing has succeeded.
    EXPECT_FALSE(fs::exists(root_ + "/out.apk.signing"));

    // Signing a signed package again, in place, keeps one signature.
    ASSERT_TRUE(pkg::SignJar(root_ + "/cert.pem", root_ + "/key.pem", root_ + "/out.apk", root_ + "/out.apk"));
    // Input and output were the same path this time; a second CERT.SF or manifest here would mean
    // the earlier signature was carried over as ordinary content.
    names = Names(root_ + "/out.apk");
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/CERT.SF"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/MANIFEST.MF"), 1);
    EXPECT_TRUE(pkg::VerifyJar(root_ + "/out.apk"));
}

TEST_F(JarSign, AnEllipticCurveKeySignsIntoAnEcBlock) {
    MakeKey(root_ + "/ec.pem", root_ + "/ec-cert.pem", "EC", true);
    ASSERT_TRUE(pkg::SignJar(root_ + "/ec-cert.pem", root_ + "/ec.pem", root_ + "/in.apk", root_ + "/out.apk"));
    EXPECT_TRUE(pkg::VerifyJar(root_ + "/out.apk"));
    std::vector<std::string> names = Names(root_ + "/out.apk");
    // The kind of key decides the block's name: an EC key gives CERT.EC, and no CERT.RSA may
    // appear beside it.
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/CERT.EC"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "META-INF/CERT.RSA"), 0);
}

TEST_F(JarSign, AnyChangeAfterSigningFailsVerification) {
    ASSERT_TRUE(pkg::SignJar(root_ + "/cert.pem", root_ + "/key.pem", root_ + "/in.apk", root_ + "/out.apk"));
    // Each case breaks a different link. The changed map keeps its 5000 bytes (4999 plus one), so
    // size alone cannot reveal it; the added file leaves all listed entries intact and must fail
    // for being unlisted; the last two replace the manifest and the signature file with bare
    // headers.
    struct Case {
        const char* what;
        std::string name, bytes;
    } cases[] = {
        {"one byte of a file", "assets/data/map0.json", std::string(4999, 'm') + "n"},
        {"an added file", "assets/extra.txt", "x"},
        {"the manifest", "META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n"},
        {"the signature file", "META-INF/CERT.SF", "Signature-Version: 1.0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each round keeps the changes from adding up, so a failure belongs to
        // one case alone.
        fs::copy_file(root_ + "/out.apk", root_ + "/bad.apk", fs::copy_options::overwrite_existing);
        PutEntry(root_ + "/bad.apk", c.name, c.bytes);
        EXPECT_FALSE(pkg::VerifyJar(root_ + "/bad.apk"));
    }
    EXPECT_FALSE(pkg::VerifyJar(root_ + "/in.apk")) << "never signed";
}

TEST_F(JarSign, AKeyOfAnotherCertificateOrAMissingFileWritesNothing) {
    MakeKey(root_ + "/other.pem", root_ + "/other-cert.pem", "Other");
    // In order: a key that does not belong to the certificate, a missing certificate, a missing
    // key, and a private key file passed as the certificate.
    struct Case {
        std::string cert, key;
    } cases[] = {{"/cert.pem", "/other.pem"}, {"/missing.pem", "/key.pem"}, {"/cert.pem", "/missing.pem"},
                 {"/key.pem", "/key.pem"}};
    for (const Case& c : cases) {
        const pkg::Result r = pkg::SignJar(root_ + c.cert, root_ + c.key, root_ + "/in.apk", root_ + "/out.apk");
        EXPECT_FALSE(r) << c.cert << " " << c.key;
        // The error names neither the key's path nor its bytes.
        EXPECT_EQ(r.error.find(root_), std::string::npos) << r.error;
        // The rounds share one output path, so a partial file left by any of them would show up
        // here.
        EXPECT_FALSE(fs::exists(root_ + "/out.apk"));
    }
}

TEST_F(JarSign, TheJavaVerifierAcceptsTheSignature) {
    QTEST_REQUIRE_TOOL("jarsigner");
    ASSERT_TRUE(pkg::SignJar(root_ + "/cert.pem", root_ + "/key.pem", root_ + "/in.apk", root_ + "/out.apk"));
    // A self-signed certificate is what a published game carries; the
    // verifier's own exit status says "unsigned" with 0 too, so its words count.
    std::string out;
    EXPECT_EQ(Shell("jarsigner -verify " + root_ + "/out.apk", &out), 0);
    EXPECT_NE(out.find("jar verified."), std::string::npos) << out;
    fs::copy_file(root_ + "/out.apk", root_ + "/bad.apk");
    PutEntry(root_ + "/bad.apk", "assets/config.txt", "{\"type\":2}");
    // The exit code is ignored; the verdict is read from the text, which Shell replaces in full,
    // so the words from the first run cannot linger.
    Shell("jarsigner -verify " + root_ + "/bad.apk", &out);
    EXPECT_EQ(out.find("jar verified."), std::string::npos) << out;
}

TEST_F(JarSign, TheAndroidVerifierAcceptsTheSignatureForTheSupportedVersions) {
    QTEST_REQUIRE_TOOL("apksigner");
    ASSERT_TRUE(pkg::SignJar(root_ + "/cert.pem", root_ + "/key.pem", root_ + "/in.apk", root_ + "/out.apk"));
    // Android versions up to 23 know only the JAR signature, as the newer APK scheme begins with
    // 24; the upper limit makes the tool judge by what SignJar wrote. Here the exit code is the
    // verdict, unlike with jarsigner.
    EXPECT_EQ(Shell("apksigner verify --min-sdk-version 21 --max-sdk-version 23 " + root_ + "/out.apk"), 0);
    fs::copy_file(root_ + "/out.apk", root_ + "/bad.apk");
    PutEntry(root_ + "/bad.apk", "assets/config.txt", "{\"type\":2}");
    EXPECT_NE(Shell("apksigner verify --min-sdk-version 21 --max-sdk-version 23 " + root_ + "/bad.apk"), 0);
}

}  // namespace
