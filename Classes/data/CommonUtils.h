// CommonUtils: the program's shared static helpers, grouped by concern. Each group has its own
// source file (CommonUtils<Group>.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CommonUtils {
public:
    // ---- Cipher of stored texts (CommonUtilsCrypto.cpp) -----------------------------------
    // AES-256-CBC in place, no padding, a fresh chain from the build's vector on every call.
    // `length` must be a multiple of 16; any other length leaves the buffer untouched.
    static void encrypt(unsigned char* data, std::size_t length);
    static void decrypt(unsigned char* data, std::size_t length);
    // Stored form of a text: zero-padded to whole blocks, encrypted, base64. Empty stays empty.
    static std::string encrypt(const std::string& text);
    // Plain text of a stored form: bytes up to the first zero. Empty for empty input, input that
    // is not base64, or a decoded length that is not a whole number of blocks.
    static std::string decrypt(const std::string& stored);
    // Base64 (RFC 4648, "=" padding, no line breaks) without encryption.
    static std::string base64Encrypt(const std::string& text);
    // Decoded bytes up to the first zero; empty when the input is empty or not base64.
    static std::string base64Decrypt(const std::string& text);
    // An encrypted resource file, decrypted: bytes up to the first zero. Empty for an empty path,
    // a missing or empty file, or a length that is not a whole number of blocks.
    static std::string getBinFileContents(const std::string& path);

    // ---- Formatting (CommonUtilsFormat.cpp) ----------------------------------------------
    // Seconds as [HH:]MM:SS; a negative duration shows as 00:00.
    static std::string formatTime(std::int32_t seconds);
    // Short form of a large number: 999999, 1m, 2b, 3t, "..." from 10^15.
    static std::string formatNumber(std::uint64_t n);
};
