#pragma once
// SHA-256 of data that arrives in pieces (OpenSSL's EVP digest).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX, kept out of this header

namespace zv::tools {

class Sha256 {
  public:
    Sha256();
    // Adds the next piece. Never throws.
    void update(std::string_view piece) noexcept;
    // The digest of everything added, as 64 lower-case hex digits; empty when OpenSSL failed.
    // Call once.
    std::string hex_digest();

  private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
    bool failed_ = false;
};

// Any thread. The SHA-256 of the file's whole content as 64 lower-case hex digits, read in
// pieces; nothing when it cannot be read to its end.
std::optional<std::string> sha256_of_file(const std::filesystem::path& path);

}  // namespace zv::tools
