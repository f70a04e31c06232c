#pragma once
// SHA-256 of data that arrives in pieces, computed by the system's own cryptography library.
#include <memory>
#include <string>
#include <string_view>

namespace zv::platform {

// One digest in progress, owned by one thread at a time.
class Sha256 {
  public:
    Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    ~Sha256();

    // Adds the next piece. Never throws.
    void update(std::string_view piece) noexcept;
    // The digest of everything added, as 64 lower-case hex digits; empty when the library
    // failed. Call once.
    std::string hex_digest();

  private:
    struct State;  // the library's context, kept out of this header
    std::unique_ptr<State> state_;
    bool failed_ = false;
};

}  // namespace zv::platform
