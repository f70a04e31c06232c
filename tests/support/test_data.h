#pragma once
// Bytes for tests and their SHA-256, computed independently of the code under test.
#include <string>
#include <string_view>

namespace zv::test {

// `size` bytes that compress a little, the same for the same seed.
std::string some_bytes(size_t size, unsigned seed = 7);
// The SHA-256 of `bytes` as 64 lower-case hex digits, in one call to the system's library
// (OpenSSL on Linux, BCrypt on Windows).
std::string sha256_hex(std::string_view bytes);

}  // namespace zv::test
