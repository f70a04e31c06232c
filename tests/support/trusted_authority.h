#pragma once
// A test's own certificate authority, trusted where this system's clients look for it.
#include <filesystem>
#include <memory>

namespace zv::test {

// On Linux nothing changes: the tests hand the authority's file to the client, as the program's
// own tests of a source with a file do. On Windows, where the program passes no file and
// Schannel asks the certificate store, the authority is in the user's Root store for as long as
// this object lives.
class TrustedAuthority {
  public:
    // `pem`: the authority's certificate. Throws when the store refuses it.
    explicit TrustedAuthority(const std::filesystem::path& pem);
    ~TrustedAuthority();
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

    // The file a client is given to trust the authority by: `pem` on Linux; none on Windows,
    // so that the tests' clients ask the store as the program's do.
    std::filesystem::path client_file() const { return client_file_; }

  private:
    struct Entry;  // this system's hold on the trust
    std::unique_ptr<Entry> entry_;
    std::filesystem::path client_file_;
};

}  // namespace zv::test
