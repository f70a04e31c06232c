#include "platform/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

namespace zv::platform {
namespace {

// The provider is opened once and kept for the whole run: opening it is the slow part, and one
// provider may serve any number of digests on any threads.
BCRYPT_ALG_HANDLE sha256_provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            return BCRYPT_ALG_HANDLE(nullptr);
        }
        return opened;
    }();
    return provider;
}

constexpr ULONG kDigestSize = 32;

}  // namespace

struct Sha256::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~State() {
        if (hash != nullptr)
            BCryptDestroyHash(hash);
    }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    BCRYPT_ALG_HANDLE provider = sha256_provider();
    // The system keeps the hash object's memory itself when it is given none.
    failed_ = provider == nullptr ||
              !BCRYPT_SUCCESS(BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(std::string_view piece) noexcept {
    while (!failed_ && !piece.empty()) {
        const auto size = static_cast<ULONG>(std::min<std::size_t>(piece.size(), 1u << 30));
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data()));
        failed_ = !BCRYPT_SUCCESS(BCryptHashData(state_->hash, bytes, size, 0));
        piece.remove_prefix(size);
    }
}

std::string Sha256::hex_digest() {
    UCHAR digest[kDigestSize];
    if (failed_ || !BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest, kDigestSize, 0)))
        return {};
    failed_ = true;  // a hash is final once
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (UCHAR byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0f];
    }
    return text;
}

}  // namespace zv::platform
