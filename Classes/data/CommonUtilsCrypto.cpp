// The cipher of stored texts: AES-256-CBC without padding and base64, both from libcrypto.
#include "Classes/data/CommonUtils.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <vector>

#include "StoreSecrets.h"
#include "platform/base/FileUtils.h"

namespace {

constexpr std::size_t kBlock = 16;

// The 32-byte key: the pass phrase followed by zero bytes.
struct CipherKey {
    // The initialiser zeroes the whole array, so the 14 bytes after the 18 copied ones are defined
    // and the same in every run; stored texts could not be read back otherwise.
    unsigned char bytes[32] = {};
    CipherKey() {
        // sizeof counts the terminating zero, hence the - 1. A phrase of another length stops the
        // build here, before the fixed copy of 18 bytes could cut it short or read past it.
        static_assert(sizeof(varnesh::store_secrets::kPassPhrase) - 1 == 18,
                      "the store pass phrase has 18 characters");
        std::memcpy(bytes, varnesh::store_secrets::kPassPhrase, 18);
    }
};

const unsigned char* cipherKey() {
    static const CipherKey key;
    return key.bytes;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs one fresh CBC chain over whole blocks, in place. CBC with padding off writes exactly
// `length` bytes, so nothing beyond the buffer is touched.
void runCipher(unsigned char* data, std::size_t length, bool encrypting) {
    // Lengths such as 0, 8 or 24 return with the data unchanged and no error reported, so callers
    // pad or check the length themselves.
    if (data == nullptr || length == 0 || length % kBlock != 0) return;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, cipherKey(),
                          varnesh::store_secrets::kIv, encrypting ? 1 : 0) != 1)
        return;
    // Padding is on by default in EVP. Left on, encrypting 16 bytes would yield 32, and decrypting
    // would reject texts that end in plain zeros. It has to be off before the first update.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // Work on a copy so that a failing library call cannot leave half-processed data behind.
    std::vector<unsigned char> out(length + kBlock);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(length)) != 1) return;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return;
    // The caller's buffer is overwritten only after both steps have succeeded and their byte
    // counts add up to the full length.
    if (static_cast<std::size_t>(written + tail) != length) return;
    std::memcpy(data, out.data(), length);
}

std::string upToFirstZero(const unsigned char* data, std::size_t length) {
    // This undoes the zero padding: "hello" comes back as 16 bytes with the first zero at index 5,
    // giving 5 characters. A 16-character text has no zero, so the full length is used.
    const void* zero = std::memchr(data, 0, length);
    std::size_t n = zero ? static_cast<const unsigned char*>(zero) - data : length;
    return std::string(reinterpret_cast<const char*>(data), n);
}

std::string encodeBase64(const unsigned char* data, std::size_t length) {
    if (length == 0) return {};
    // Every 3 bytes, or part of 3, become 4 characters, and EVP_EncodeBlock also writes a closing
    // zero. For 16 bytes that is 4 * 6 + 1 = 25, and the resize below trims it to 24.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

// Strict RFC 4648 decoding: whole quartets, the alphabet, "=" only at the end.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    // EVP_DecodeBlock skips white space around the text, so each character is checked first. An
    // "=" before the counted padding fails here too, as it is not in the alphabet.
    for (std::size_t i = 0; i < text.size() - pad; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/';
        if (!ok) return false;
    }
    out.resize(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) < pad) return false;
    // EVP_DecodeBlock counts padding as decoded zero bytes. 24 characters ending in "==" give 18,
    // and taking off 2 restores the 16 that were encoded.
    out.resize(static_cast<std::size_t>(n) - pad);
    return true;
}

}  // namespace

void CommonUtils::encrypt(unsigned char* data, std::size_t length) { runCipher(data, length, true); }

void CommonUtils::decrypt(unsigned char* data, std::size_t length) { runCipher(data, length, false); }

std::string CommonUtils::encrypt(const std::string& text) {
    if (text.empty()) return {};
    // Rounds up to whole blocks: 5 becomes 16, 16 stays 16 and 17 becomes 32.
    std::size_t padded = (text.size() + kBlock - 1) / kBlock * kBlock;
    std::vector<unsigned char> buffer(padded, 0);
    std::memcpy(buffer.data(), text.data(), text.size());
    encrypt(buffer.data(), buffer.size());
    return encodeBase64(buffer.data(), buffer.size());
}

std::string CommonUtils::decrypt(const std::string& stored) {
    std::vector<unsigned char> buffer;
    if (!decodeBase64(stored, buffer)) return {};
    // Valid base64 can still decode to a partial block. The cipher would leave such bytes
    // untouched, and they would be returned as if they were the plain text.
    if (buffer.empty() || buffer.size() % kBlock != 0) return {};
    decrypt(buffer.data(), buffer.size());
    return upToFirstZero(buffer.data(), buffer.size());
}

std::string CommonUtils::base64Encrypt(const std::string& text) {
    return encodeBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string CommonUtils::base64Decrypt(const std::string& text) {
    std::vector<unsigned char> buffer;
    if (!decodeBase64(text, buffer)) return {};
    return upToFirstZero(buffer.data(), buffer.size());
}

std::string CommonUtils::getBinFileContents(const std::string& path) {
    if (path.empty()) return {};
    std::vector<unsigned char> data = plat::FileUtils::getInstance()->getDataFromFile(path);
    // The file holds the raw cipher blocks, so there is no base64 step and its size is checked
    // directly.
    if (data.empty() || data.size() % kBlock != 0) return {};
    decrypt(data.data(), data.size());
    return upToFirstZero(data.data(), data.size());
}
