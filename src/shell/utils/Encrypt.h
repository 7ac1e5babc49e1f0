#pragma once
// Text codecs and hashes: Base64, MD5, DES and the hexadecimal forms of texts
// and ids. Text is UTF-8 unless an encoding name is given (any name iconv
// knows, such as "GB2312" or "GBK"). No key lives in the program: every DES
// key and vector comes from the caller.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/files.h"

// Raised for failures the caller must see: an unknown encoding name, a DES
// key that is not 8 ASCII characters, data that does not decrypt, an
// unreadable file to hash.
class EncryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Encrypt {
public:
    static std::string Base64Encrypt(std::string_view text);
    static std::string Base64Encrypt(std::string_view text, std::string_view encoding);
    // "" when the input is not valid Base64 (whitespace is skipped).
    static std::string Base64Decrypt(std::string_view text);
    static std::string Base64Decrypt(std::string_view text, std::string_view encoding);

    // Writes Base64Encrypt(text) to the file, atomically.
    [[nodiscard]] static eng::files::WriteResult EncodeSaveFile(const std::string& path, std::string_view text);
    // Base64Decrypt of the file's whole text; nothing when the file cannot be read.
    static std::optional<std::string> DecodeOpenFile(const std::string& path);

    // 32 lower-case hexadecimal digits.
    static std::string MD5Encrypt(std::string_view text);
    static std::string MD5Encrypt(std::string_view text, std::string_view encoding);
    // Raises EncryptError("GetMD5HashFromFile() fail,error:" + cause).
    static std::string GetMD5HashFromFile(const std::string& path);

    // DES-CBC with PKCS#7 padding; key and vector are both the 8 ASCII bytes
    // of desKey. Result: lower-case hexadecimal pairs.
    static std::string EncryptFile(std::string_view bytes, std::string_view desKey);
    // The same over the text's bytes (UTF-8, the program's own text encoding).
    static std::string DESEncryptString(std::string_view text, std::string_view desKey);
    // Reverse of DESEncryptString; a last single hexadecimal digit is ignored.
    static std::string DESDecryptString(std::string_view hex, std::string_view desKey);
    // DES-CBC with PKCS#7 padding over the UTF-8 text; result in Base64.
    static std::string DESEncrypt(std::string_view text, std::string_view key, std::string_view iv);
    // Nothing when the input is not valid Base64; a wrong key or damaged data raises.
    static std::optional<std::string> DESDecrypt(std::string_view base64, std::string_view key, std::string_view iv);

    // Every UTF-16 unit as 4 upper-case hexadecimal digits.
    static std::string Encode(std::string_view text);
    // Reverse of Encode; a rest shorter than 4 digits is ignored; nothing
    // when a group is not hexadecimal.
    static std::optional<std::string> Decode(std::string_view hex);

    // The id in upper-case hexadecimal followed by two check characters;
    // "" for a negative id, which has no such form.
    static std::string EncodeForNum(int id);
    // The text without its last two characters read as hexadecimal; 0 when
    // the text has 2 characters or fewer or is not such a form.
    static int DecodeForNum(std::string_view text);
};
