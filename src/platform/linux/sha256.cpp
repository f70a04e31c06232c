#include "platform/sha256.h"

#include <openssl/evp.h>

#include "platform/linux/library_binding.h"

namespace zv::platform {
namespace {

// libcrypto is loaded by the first digest, so that a window that never checks a download never
// maps it; every function below is bound then.
#define ZV_LIBCRYPTO_FUNCTIONS(X) \
    X(EVP_MD_CTX_new)             \
    X(EVP_MD_CTX_free)            \
    X(EVP_sha256)                 \
    X(EVP_DigestInit_ex)          \
    X(EVP_DigestUpdate)           \
    X(EVP_DigestFinal_ex)
ZV_LIBCRYPTO_FUNCTIONS(ZV_BOUND_FUNCTION)

bool libcrypto_loaded() {
    static const bool bound =
        bind_library("libcrypto.so.3", {ZV_LIBCRYPTO_FUNCTIONS(ZV_LIBRARY_SYMBOL)}).ok();
    return bound;
}

}  // namespace

struct Sha256::State {
    struct ContextDeleter {
        void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
    };
    // Nothing without the library, which fails the digest.
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context{libcrypto_loaded() ? EVP_MD_CTX_new()
                                                                           : nullptr};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    failed_ =
        !state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1;
}

Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(std::string_view piece) noexcept {
    if (failed_)
        return;
    failed_ = EVP_DigestUpdate(state_->context.get(), piece.data(), piece.size()) != 1;
}

std::string Sha256::hex_digest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (failed_ || EVP_DigestFinal_ex(state_->context.get(), digest, &size) != 1)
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

}  // namespace zv::platform
