#include "support/trusted_authority.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace zv::test {

// The certificate as the store holds it; deleting it from there ends the trust.
struct TrustedAuthority::Entry {
    PCCERT_CONTEXT certificate = nullptr;
};

TrustedAuthority::TrustedAuthority(const std::filesystem::path& pem) : entry_(new Entry) {
    const std::string text = read_file(pem);
    DWORD size = 0;
    std::string der;
    if (CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()),
                             CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        der.resize(size);
        CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()),
                             CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                             nullptr, nullptr);
    }
    const HCERTSTORE root =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    const bool added = !der.empty() && root != nullptr &&
                       CertAddEncodedCertificateToStore(
                           root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size,
                           CERT_STORE_ADD_REPLACE_EXISTING, &entry_->certificate);
    const DWORD error = GetLastError();
    if (root != nullptr)
        CertCloseStore(root, 0);
    if (!added)
        throw std::runtime_error("the Root store refused " + pem.string() + ": error " +
                                 std::to_string(error));
}

TrustedAuthority::~TrustedAuthority() {
    // Frees the context too; the store stays open through it until then.
    if (entry_->certificate != nullptr)
        CertDeleteCertificateFromStore(entry_->certificate);
}

}  // namespace zv::test
