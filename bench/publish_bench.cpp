// Cost of publishing a game of the whole project (50 maps, 200 pictures),
// step by step on the same folder, beside the outside tools doing the same
// work.
//
//   Publish/Total        the project copied into the unpacked package, the
//                        icons made, manifest and name rewritten, packed and
//                        signed (the work of the publishing screen's steps)
//   Publish/Compress     packing the unpacked package
//   Publish/ZipR         `zip -qr` of the same folder (baseline)
//   Publish/Sign         signing the packed package
//   Publish/OpensslDgst  `openssl dgst -sha256` of the same package (baseline)
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "device/FileOperate.h"
#include "device/JarSign.h"
#include "device/PackageTools.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/image.h"
#include "projects/screens/ReleaseUIController.h"

namespace fs = std::filesystem;
namespace pkg = device::package;

namespace {

// Times publishing on one generated project, with external tools run on the same data for
// comparison. The benchmarks share these paths: Setup fills the project, the release folder and
// the key pair under g_dir, PublishOnce builds g_dir/work from them, and packed.apk made from that
// folder is what signing and the digest read. Later benchmarks reuse files that earlier ones
// leave, so their order matters. An empty g_dir means nothing has been set up, which both Setup
// and main test.
std::string g_dir, g_project, g_release, g_cert, g_key;

void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    (void)eng::files::WriteFileAtomic(path, bytes, false, eng::files::Durability::Unsynced);
}

// Writes a self-signed certificate and its private key as PEM files. g_cert and g_key must be set
// and their folder must exist, because fopen creates no directories.
void MakeKey() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    // 3600 * 24 * 365 = 31,536,000 seconds, so the certificate is valid for one year from now.
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 365);
    X509_set_pubkey(x, key);
    X509_NAME* n = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    // Issuer equals subject because the certificate is signed with its own key.
    X509_set_issuer_name(x, n);
    // Signing comes after every field is set, since the signature covers them all.
    X509_sign(x, key, EVP_sha256());
    FILE* f = std::fopen(g_key.c_str(), "wb");
    // The null cipher and passphrase arguments leave the key unencrypted, so it can be read
    // without a prompt.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen(g_cert.c_str(), "wb");
    PEM_write_X509(f, x);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(key);
}

// Every benchmark calls this before its timed loop; only the first call does the work, so any of
// them can be the first to run.
void Setup() {
    if (!g_dir.empty()) return;
    eng::Log::SetEnabled(false);
    // The process id keeps two runs at the same time out of each other's folder.
    g_dir = (fs::temp_directory_path() / ("quillora-bench-publish-" + std::to_string(::getpid()))).string();
    g_project = g_dir + "/project";
    g_release = g_dir + "/release";
    g_cert = g_dir + "/cert.pem";
    g_key = g_dir + "/key.pem";
    fs::create_directories(g_dir);
    MakeKey();
    // A fixed seed gives the same maps and pictures in every run, which keeps the figures
    // comparable.
    std::mt19937 rng(7);
    // 50 maps of 40 x 40 cells, three layers, as the editor writes them.
    for (int m = 0; m < 50; ++m) {
        std::string map = "{\"MapID\":" + std::to_string(m) + ",\"Width\":40,\"Height\":40,\"MapTileList\":[";
        // 40 * 40 * 3 = 4,800 tile numbers from 0 to 63; the comma goes before each one except the
        // first.
        for (int i = 0; i < 40 * 40 * 3; ++i) map += (i ? "," : "") + std::to_string(static_cast<int>(rng() % 64));
        map += "]}";
        Write(g_project + "/data/map" + std::to_string(m) + ".json", map);
    }
    // 200 pictures of 24 KiB whose bytes do not compress, as PNG data does not.
    for (int i = 0; i < 200; ++i) {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        png.resize(24 * 1024);
        // Starts at 8 to keep the PNG signature; the other 24,568 bytes are random, so only the
        // header is that of a picture.
        for (size_t k = 8; k < png.size(); ++k) png[k] = static_cast<char>(rng());
        Write(g_project + "/image/picture/p" + std::to_string(i) + ".png", png);
    }
    eng::Image icon(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) icon.SetPixel(x, y, {x / 512.f, y / 512.f, 0.5f, 1});
    Write(g_project + "/icon/icon.png", icon.EncodePNG().value_or(""));
    Write(g_project + "/splash/splash.png", icon.EncodePNG().value_or(""));
    Write(g_release + "/AndroidManifest.xml", pkg::ManifestText("com.quillora.editor", "1.0.0", 1));
    // The name stored here is the old name that PublishOnce passes to ModifyAppName.
    Write(g_release + "/resources.arsc", R"({"strings":{"app_name":"Quillora"}})");
}

// The steps from the project copy to the signed package, into out.
bool PublishOnce(const std::string& work, const std::string& out) {
    // fs::copy without an overwrite option throws on files that already exist, so the last run's
    // folder has to go first. From the second iteration on, this removal is part of the Total
    // time.
    fs::remove_all(work);
    fs::copy(g_release, work, fs::copy_options::recursive);
    fs::create_directories(work + "/assets");
    if (!FileOperate::CopyDirectoryBy(g_project, work + "/assets")) {
        std::fprintf(stderr, "the project copy failed\n");
        return false;
    }
    std::string why;
    if (!ReleaseUIController::CreateIcon(work, &why)) {
        std::fprintf(stderr, "icons: %s\n", why.c_str());
        return false;
    }
    // Source and target are the same file: the copy in work is rewritten and g_release stays as it
    // was for the next run.
    if (!pkg::ModifyManifest("com.my.game", "1.0", "1", work + "/AndroidManifest.xml", work + "/AndroidManifest.xml"))
        return false;
    if (!pkg::ModifyAppName("Quillora", "游戏", work + "/resources.arsc", work + "/resources.arsc")) return false;
    // The archive is written beside work, not inside it, so it can't become part of its own input.
    if (!pkg::CompressFolder(work, g_dir + "/cache.apk")) return false;
    return static_cast<bool>(pkg::SignJar(g_cert, g_key, g_dir + "/cache.apk", out));
}

void BM_Total(benchmark::State& state) {
    Setup();
    for (auto _ : state)
        if (!PublishOnce(g_dir + "/work", g_dir + "/game.apk")) state.SkipWithError("publishing failed");
}

void BM_Compress(benchmark::State& state) {
    Setup();
    // Publishes once, untimed, if Total hasn't left a package folder. An error set before the loop
    // makes it run zero iterations, so no return is needed.
    if (!fs::exists(g_dir + "/work/assets") && !PublishOnce(g_dir + "/work", g_dir + "/game.apk"))
        state.SkipWithError("no package folder");
    for (auto _ : state)
        if (!pkg::CompressFolder(g_dir + "/work", g_dir + "/packed.apk")) state.SkipWithError("packing failed");
}

void BM_ZipR(benchmark::State& state) {
    Setup();
    if (!fs::exists(g_dir + "/work/assets") && !PublishOnce(g_dir + "/work", g_dir + "/game.apk"))
        state.SkipWithError("no package folder");
    // The old archive is deleted because zip would otherwise update it instead of packing afresh.
    // The && chain makes a failure of any step show in the exit status.
    const std::string cmd = "cd '" + g_dir + "/work' && rm -f ../zipr.zip && zip -qr ../zipr.zip . >/dev/null 2>&1";
    // The work happens in a child process, so compare wall time; the benchmark's CPU time leaves
    // the child out. Starting the shell is included.
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("zip failed");
}

void BM_Sign(benchmark::State& state) {
    Setup();
    // Reuses the package from Compress, so signing is timed without packing.
    if (!fs::exists(g_dir + "/packed.apk") && !pkg::CompressFolder(g_dir + "/work", g_dir + "/packed.apk"))
        state.SkipWithError("no package");
    for (auto _ : state)
        if (!pkg::SignJar(g_cert, g_key, g_dir + "/packed.apk", g_dir + "/signed.apk")) state.SkipWithError("signing failed");
}

void BM_OpensslDgst(benchmark::State& state) {
    Setup();
    // Reads the packed.apk left by Compress or Sign and doesn't create it.
    const std::string cmd = "openssl dgst -sha256 '" + g_dir + "/packed.apk' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("openssl failed");
}

// Benchmarks run in the order registered here, so each finds the files left by those above it.
// Three fixed iterations replace the library's own choice of count.
BENCHMARK(BM_Total)->Name("Publish/Total")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Compress)->Name("Publish/Compress")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZipR)->Name("Publish/ZipR")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sign)->Name("Publish/Sign")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpensslDgst)->Name("Publish/OpensslDgst")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // g_dir is still empty if no benchmark ran, for example when a filter matches none. The error
    // code overload keeps a failed removal from throwing.
    if (!g_dir.empty()) fs::remove_all(g_dir, ec);
    return 0;
}
