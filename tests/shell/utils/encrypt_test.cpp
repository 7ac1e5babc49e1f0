/*
 * Checks the Encrypt helpers against fixed vectors and by round trips: Base64 with a choice of
 * text encoding, MD5 of texts and files, DES in hex and Base64 form, UTF-16 units as hex, and a
 * short text form for numbers. The failure style differs by helper and is part of what is tested:
 * an empty string, std::nullopt, 0 or an EncryptError. The tests that touch files use a fixture
 * with a temporary folder; the others need no engine.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/files.h"
#include "shell/utils/Encrypt.h"
#include "support/harness.h"

namespace {

// The Base64 and UTF-16 tests use a pair in both directions, the MD5 test only from plain to
// coded.
struct Pair {
    const char* plain;
    const char* coded;
};

TEST(EncryptTest, Base64Vectors) {
    // RFC 4648 test vectors, then Chinese text in UTF-8.
    const Pair cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"中", "5Lit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encrypt::Base64Encrypt(c.plain), c.coded) << c.plain;
        EXPECT_EQ(Encrypt::Base64Decrypt(c.coded), c.plain) << c.coded;
    }
}

TEST(EncryptTest, Base64WithEncoding) {
    // The GB encodings store this character in two bytes, D6 D0, so one '=' pads the group. UTF-8
    // takes three bytes and needs no padding.
    EXPECT_EQ(Encrypt::Base64Encrypt("中", "GB2312"), "1tA=");
    EXPECT_EQ(Encrypt::Base64Encrypt("中", "GBK"), "1tA=");
    EXPECT_EQ(Encrypt::Base64Encrypt("中", "utf-8"), "5Lit");
    EXPECT_EQ(Encrypt::Base64Decrypt("1tA=", "GB2312"), "中");
    // Read with the wrong encoding the bytes are not text: replacement characters, not garbage bytes.
    EXPECT_EQ(Encrypt::Base64Decrypt("1tA="), "\uFFFD\uFFFD");
    EXPECT_THROW(Encrypt::Base64Encrypt("x", "NO-SUCH-ENCODING"), EncryptError);
}

TEST(EncryptTest, Base64DecryptOfMalformedInputIsEmpty) {
    // Valid empty input also decodes to an empty string, so a caller can't tell the two apart by
    // the result.
    const char* bad[] = {"Zg=", "Z===", "====", "Zm9v!", "Zg==Zg==", "Zm=v", "5L"};
    for (const char* b : bad) EXPECT_EQ(Encrypt::Base64Decrypt(b), "") << b;
    // Line breaks and spaces inside are skipped.
    EXPECT_EQ(Encrypt::Base64Decrypt("Zm9v\r\nYmFy\n"), "foobar");
}

class EncryptFileTest : public qtest::EngineTest {};

TEST_F(EncryptFileTest, SaveAndOpenBase64File) {
    const std::string path = tmp_ / "list/projectlist";
    const std::string text = R"([{"Name":"我的游戏","Path":"/p/1"}])";
    ASSERT_TRUE(Encrypt::EncodeSaveFile(path, text));
    EXPECT_EQ(eng::files::ReadFile(path).value_or(""), Encrypt::Base64Encrypt(text));
    EXPECT_EQ(Encrypt::DecodeOpenFile(path), text);
    // A byte-order mark before the Base64 is not part of it.
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, "\xEF\xBB\xBFZm9v"));
    EXPECT_EQ(Encrypt::DecodeOpenFile(path), "foo");
    // A missing file gives nullopt, which stays distinct from a file whose decoded text is empty.
    EXPECT_EQ(Encrypt::DecodeOpenFile(tmp_ / "missing"), std::nullopt);
}

TEST(EncryptTest, Md5Vectors) {
    // RFC 1321, then Chinese text in UTF-8 and in GB2312.
    const Pair cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& c : cases) EXPECT_EQ(Encrypt::MD5Encrypt(c.plain), c.coded) << c.plain;
    EXPECT_EQ(Encrypt::MD5Encrypt("中文", "GB2312"), "bcce109775e8e1972e9f5fcda3e12895");
}

TEST_F(EncryptFileTest, Md5OfFile) {
    const std::string path = tmp_ / "update.apk";
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, "message digest"));
    EXPECT_EQ(Encrypt::GetMD5HashFromFile(path), "f96b697d7cb7938d525a2f31aaf161d0");

    // Larger than one read buffer.
    std::string big(200000, 'x');
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, big));
    // The text is plain ASCII, so its bytes in memory equal those in the file and both digests
    // must agree.
    EXPECT_EQ(Encrypt::GetMD5HashFromFile(path), Encrypt::MD5Encrypt(big));

    try {
        Encrypt::GetMD5HashFromFile(tmp_ / "missing.apk");
        FAIL() << "no error for a missing file";
    } catch (const EncryptError& e) {
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // check; the rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("GetMD5HashFromFile() fail,error:", 0), 0u) << e.what();
    }
}

// Vectors made independently with the openssl command line tool
// (des-cbc, key and vector as given, PKCS#7 padding).
TEST(EncryptTest, DesKnownVectors) {
    // EncryptFile takes the text itself, not a path. The 11 bytes are padded to 16, two DES
    // blocks, which makes 32 hex digits.
    EXPECT_EQ(Encrypt::EncryptFile("hello world", "12345678"), "0b2a92e81fb49ce1a43266aacaea7b81");
    EXPECT_EQ(Encrypt::DESEncryptString("", "12345678"), "4431cc0267954866");  // one block of padding
    EXPECT_EQ(Encrypt::DESDecryptString("0b2a92e81fb49ce1a43266aacaea7b81", "12345678"), "hello world");
    EXPECT_EQ(Encrypt::DESDecryptString("0B2A92E81FB49CE1A43266AACAEA7B81f", "12345678"), "hello world")
        << "upper case is read and a last single digit ignored";
    EXPECT_EQ(Encrypt::DESEncrypt("Quillora 存档", "abcdefgh", "87654321"), "NRT0yAqklinFjTijFe6lZw==");
    EXPECT_EQ(Encrypt::DESDecrypt("NRT0yAqklinFjTijFe6lZw==", "abcdefgh", "87654321"), "Quillora 存档");
}

TEST(EncryptTest, DesRoundTrip) {
    // The lengths matter: 8 and 16 bytes fill their blocks exactly, so PKCS#7 adds a whole further
    // block, which decryption must remove again.
    const char* texts[] = {"", "a", "12345678", "exactly sixteen!", "中文与 English 混排 🙂"};
    for (const char* t : texts) {
        std::string hex = Encrypt::DESEncryptString(t, "k3y-Te5t");
        EXPECT_EQ(hex.size() % 16, 0u);
        EXPECT_EQ(Encrypt::DESDecryptString(hex, "k3y-Te5t"), t);
        auto b64 = Encrypt::DESEncrypt(t, "k3y-Te5t", "iv-87654");
        EXPECT_EQ(Encrypt::DESDecrypt(b64, "k3y-Te5t", "iv-87654"), t);
    }
}

TEST(EncryptTest, DesFailures) {
    // Malformed Base64 is "nothing"; everything else is an error for the caller.
    EXPECT_EQ(Encrypt::DESDecrypt("not base64!", "abcdefgh", "87654321"), std::nullopt);
    // DES ignores the lowest bit of each key byte, so a wrong key must differ elsewhere. 'X' does,
    // whereas 'i' in place of 'h' would be the same key.
    EXPECT_THROW(Encrypt::DESDecrypt("NRT0yAqklinFjTijFe6lZw==", "abcdefgX", "87654321"), EncryptError);
    EXPECT_THROW(Encrypt::DESDecrypt("NRT0yAqk", "abcdefgh", "87654321"), EncryptError);  // cut block
    EXPECT_THROW(Encrypt::DESDecryptString("0b2a92e81fb49ce1a43266aacaea7b8z", "12345678"), EncryptError);
    // Even an empty text encrypts to one block, so empty input can't be a valid ciphertext.
    EXPECT_THROW(Encrypt::DESDecryptString("", "12345678"), EncryptError);
    EXPECT_THROW(Encrypt::EncryptFile("x", "1234567"), EncryptError);    // short key
    EXPECT_THROW(Encrypt::EncryptFile("x", "123456789"), EncryptError);  // long key
    EXPECT_THROW(Encrypt::DESEncrypt("x", "12345678", "1234"), EncryptError);
}

TEST(EncryptTest, KeyNeverAppearsInErrors) {
    try {
        // The vector is right and only the key is wrong, so decryption fails after the key has
        // been used and there is a message to search.
        Encrypt::DESDecrypt("NRT0yAqklinFjTijFe6lZw==", "s3cr3tKy", "87654321");
        FAIL() << "wrong key decrypted";
    } catch (const EncryptError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cr3tKy"), std::string::npos);
    }
}

// Each UTF-16 unit becomes four upper-case hex digits, so the coded length is four times the
// number of units.
TEST(EncryptTest, EncodeAndDecodeUtf16Units) {
    const Pair cases[] = {
        {"", ""},
        {"A中", "00414E2D"},
        {"😀", "D83DDE00"},  // a surrogate pair is two units
        {"a\nb", "0061000A0062"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encrypt::Encode(c.plain), c.coded) << c.plain;
        EXPECT_EQ(Encrypt::Decode(c.coded), c.plain) << c.coded;
    }
    EXPECT_EQ(Encrypt::Decode("00414e2d"), "A中");
    EXPECT_EQ(Encrypt::Decode("00414E2D00"), "A中") << "a short rest is ignored";
    EXPECT_EQ(Encrypt::Decode("0041XYZW"), std::nullopt);
    EXPECT_EQ(Encrypt::Decode("D83D"), "\uFFFD") << "a lone surrogate is not valid UTF-8";
}

TEST(EncryptTest, EncodeForNum) {
    struct Case {
        int id;
        const char* text;
    };
    // The text is the id in hex, then id div 36 and id mod 36 as one base-36 character each. For
    // 100 that is 64, then 2, then 28 written as S. The div character stops at Z, so 1300 gives
    // 514, Z, 4.
    const Case cases[] = {
        {0, "000"}, {35, "230Z"}, {36, "2410"}, {100, "642S"},
        {1295, "50FZZ"}, {1300, "514Z4"},  // id div 36 reaches 36: the last character
        {1332, "534Z0"}, {INT_MAX, "7FFFFFFFZJ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encrypt::EncodeForNum(c.id), c.text) << c.id;
        EXPECT_EQ(Encrypt::DecodeForNum(c.text), c.id) << c.text;
    }
    // A negative id has no text form, and decoding the empty string gives 0, so it doesn't survive
    // a round trip.
    EXPECT_EQ(Encrypt::EncodeForNum(-1), "");
}

TEST(EncryptTest, DecodeForNumOfOtherTexts) {
    struct Case {
        const char* text;
        int id;
    };
    // The last two characters are dropped whatever they are and the rest is read as hex: "a0Z"
    // leaves "a", which is 10. With nothing left, a sign or a non-hex digit, the result is 0.
    const Case cases[] = {
        {"", 0}, {"1", 0}, {"12", 0}, {"a0Z", 10}, {"XYZ", 0}, {"-1AB", 0},
        {"1FFFFFFFFAA", 0},  // beyond int
        {"64中中", 100},     // the check characters are whole characters
    };
    for (const auto& c : cases) EXPECT_EQ(Encrypt::DecodeForNum(c.text), c.id) << c.text;
}

}  // namespace
