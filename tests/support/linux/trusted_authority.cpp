/*
 * Takes the PEM path over as the client file, with an Entry that holds nothing.
 */
#include "support/trusted_authority.h"

namespace zv::test {

struct TrustedAuthority::Entry {};

TrustedAuthority::TrustedAuthority(const std::filesystem::path& pem) : client_file_(pem) {}

TrustedAuthority::~TrustedAuthority() = default;

}  // namespace zv::test
