#include "download/tools/sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <vector>

namespace zv::tools {

void Sha256::ContextDeleter::operator()(EVP_MD_CTX* context) const noexcept {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    failed_ = !context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1;
}

void Sha256::update(std::string_view piece) noexcept {
    if (failed_)
        return;
    failed_ = EVP_DigestUpdate(context_.get(), piece.data(), piece.size()) != 1;
}

std::string Sha256::hex_digest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (failed_ || EVP_DigestFinal_ex(context_.get(), digest, &size) != 1)
        return {};
    failed_ = true;  // a context is final once
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

std::optional<std::string> sha256_of_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Sha256 digest;
    std::vector<char> buffer(256 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        digest.update({buffer.data(), static_cast<size_t>(in.gcount())});
    }
    if (!in.eof())
        return std::nullopt;
    std::string hex = digest.hex_digest();
    if (hex.empty())
        return std::nullopt;
    return hex;
}

}  // namespace zv::tools
