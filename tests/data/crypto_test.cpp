// The cipher and base64 helpers of the store.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "Classes/data/CommonUtils.h"
#include "StoreFixture.h"

namespace {

// Pins down the stored format of encrypted text: zero-padded 16-byte blocks, chained, then written
// as base64 without line breaks. The string functions do the whole round trip, while the buffer
// functions work in place on raw bytes and the file reader decrypts raw blocks without base64.
// Malformed input gives an empty string, or an unchanged buffer, instead of an error. The base64
// helpers are also tested alone.
struct LengthCase {
    std::size_t plainLength;
    std::size_t storedLength;
};

class StoredLength : public testing::TestWithParam<LengthCase> {};

TEST_P(StoredLength, WholeBlocksInBase64) {
    const auto c = GetParam();
    const std::string plain(c.plainLength, 'x');
    const std::string stored = CommonUtils::encrypt(plain);
    // The length is rounded up to whole blocks and then to base64 groups of 4 characters per 3
    // bytes: 17 characters fill 32 bytes, which take 11 groups, so 44 characters.
    EXPECT_EQ(stored.size(), c.storedLength);
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(CommonUtils::decrypt(stored), plain);
}

// 16 characters make one block without a padding block; 17 need two.
INSTANTIATE_TEST_SUITE_P(Cipher, StoredLength,
                         testing::Values(LengthCase{1, 24}, LengthCase{15, 24}, LengthCase{16, 24},
                                         LengthCase{17, 44}, LengthCase{32, 44}, LengthCase{33, 64}));

// Empty text does not become a block of padding, so an empty entry stays empty on disk.
TEST(Cipher, EmptyTextStaysEmptyBothWays) {
    EXPECT_EQ(CommonUtils::encrypt(std::string()), "");
    EXPECT_EQ(CommonUtils::decrypt(std::string()), "");
}

TEST(Cipher, EqualTextsGiveEqualCiphertextsAndDifferentTextsDiffer) {
    EXPECT_EQ(CommonUtils::encrypt("10000"), CommonUtils::encrypt("10000"));
    EXPECT_NE(CommonUtils::encrypt("10000"), CommonUtils::encrypt("10001"));
    // The right side is the same text padded to one block (5 + 11 = 16 bytes) and only
    // base64-coded, so equality would mean that nothing was encrypted.
    EXPECT_NE(CommonUtils::encrypt("10000"), CommonUtils::base64Encrypt(std::string("10000") + std::string(11, '\0')));
}

TEST(Cipher, BlocksAreChainedNotEncryptedAlone) {
    // Two equal plain blocks must give two different cipher blocks (CBC, not ECB).
    std::array<unsigned char, 32> buffer;
    buffer.fill('A');
    CommonUtils::encrypt(buffer.data(), buffer.size());
    EXPECT_NE(std::memcmp(buffer.data(), buffer.data() + 16, 16), 0);
}

TEST(Cipher, InPlaceStaysInsideTheGivenLength) {
    // Bytes 8 to 39 are worked on; the 8 bytes on each side are sentinels that show a write
    // outside the range.
    std::array<unsigned char, 48> buffer;
    buffer.fill(0x5A);
    CommonUtils::encrypt(buffer.data() + 8, 32);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], 0x5A) << "byte " << i;
    for (int i = 40; i < 48; ++i) EXPECT_EQ(buffer[i], 0x5A) << "byte " << i;
    CommonUtils::decrypt(buffer.data() + 8, 32);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0x5A);
}

TEST(Cipher, LengthThatIsNotWholeBlocksLeavesTheBufferAlone) {
    // The lengths lie just beside multiples of 16, and one short of a block must not be padded,
    // since the caller's buffer may have no room.
    for (std::size_t length : {1u, 15u, 17u, 31u}) {
        std::array<unsigned char, 32> buffer;
        buffer.fill(0x33);
        CommonUtils::encrypt(buffer.data(), length);
        CommonUtils::decrypt(buffer.data(), length);
        for (unsigned char b : buffer) ASSERT_EQ(b, 0x33) << "length " << length;
    }
}

TEST(Cipher, TextIsCutAtTheFirstZeroByte) {
    // The explicit length 5 is needed, as a constructor taking only the literal would itself stop
    // at the zero byte.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(CommonUtils::decrypt(CommonUtils::encrypt(withZero)), "ab");
    const std::string utf8 = "\xe8\xb1\xa1\xe6\xa3\x8b|1|0|5";
    EXPECT_EQ(CommonUtils::decrypt(CommonUtils::encrypt(utf8)), utf8);
}

TEST(Cipher, DamagedStoredTextsDecryptToEmpty) {
    // One block gives 24 characters, so dropping the last leaves 23. "QQ==QUFB" below has a valid
    // length of 8 and is wrong only in where its padding stands.
    const std::string good = CommonUtils::encrypt("12345");
    const struct {
        const char* why;
        std::string stored;
    } cases[] = {
        {"not base64", "not base64!"},
        {"length not a multiple of four", good.substr(0, good.size() - 1)},
        {"whole base64 but not whole blocks", CommonUtils::base64Encrypt("short")},
        {"line break inside", good.substr(0, 12) + "\n" + good.substr(12)},
        {"padding in the middle", "QQ==QUFB"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtils::decrypt(c.stored), "") << c.why;
}

class EncryptedFile : public StoreTest {};

TEST_F(EncryptedFile, DecryptsWholeBlocksUpToTheFirstZero) {
    std::string block = "level data";
    // The 10 characters are followed by 22 zero bytes, which fill two blocks and mark where the
    // text ends after decryption.
    block.resize(32, '\0');
    CommonUtils::encrypt(reinterpret_cast<unsigned char*>(block.data()), block.size());
    const struct {
        const char* name;
        std::string bytes;
        const char* plain;
    } cases[] = {
        {"two blocks", block, "level data"},
        {"not whole blocks", block.substr(0, 20), ""},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        writeFile(home() + "file.bin", c.bytes);
        // The 20-byte file holds one whole block and 4 bytes more, yet reads as empty: the whole
        // block is not returned on its own.
        EXPECT_EQ(CommonUtils::getBinFileContents(home() + "file.bin"), c.plain) << c.name;
    }
    EXPECT_EQ(CommonUtils::getBinFileContents(home() + "missing.bin"), "");
    EXPECT_EQ(CommonUtils::getBinFileContents(""), "");
}

TEST(Base64, Rfc4648Vectors) {
    // The inputs grow by one byte at a time, so each remainder of a division by three occurs: one
    // byte over gives "==", two give "=", none gives no padding.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(CommonUtils::base64Encrypt(plain), coded) << plain;
        EXPECT_EQ(CommonUtils::base64Decrypt(coded), plain) << coded;
    }
}

TEST(Base64, LongInputHasNoLineBreaks) {
    const std::string coded = CommonUtils::base64Encrypt(std::string(200, 'z'));
    // 200 bytes make 67 groups of three, the last one incomplete, and 67 * 4 = 268. That is well
    // past the 64 or 76 characters at which wrapping encoders break lines.
    EXPECT_EQ(coded.size(), 268u);
    EXPECT_EQ(coded.find('\n'), std::string::npos);
}

TEST(Base64, DecodingStopsAtZeroAndRejectsGarbage) {
    EXPECT_EQ(CommonUtils::base64Decrypt(CommonUtils::base64Encrypt(std::string("ab\0c", 4))), "ab");
    // The length of 8 is valid, but one foreign character rejects the whole text, including the
    // sound "Zm9v" before it.
    EXPECT_EQ(CommonUtils::base64Decrypt("Zm9v*mFy"), "");
    EXPECT_EQ(CommonUtils::base64Decrypt("Zm9"), "");
}

}  // namespace
