/*
 * Hashes bytes with OpenSSL's SHA-256 and writes the digest as 64 lowercase hex digits.
 */
#include "support/test_data.h"

#include <openssl/evp.h>

#include <cstdio>

namespace zv::test {

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        // The zero padding keeps two digits for each byte: 10 gives "0a".
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace zv::test
