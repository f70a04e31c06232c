/*
 * Feeds a file to the digest in blocks of at most 256 KiB, so memory use does not grow with the
 * file. A failed read discards the partial digest.
 */
#include <vector>

#include "download/tools/sha256.h"
#include "platform/open_file.h"

namespace zv::tools {

std::optional<std::string> sha256_of_file(const std::filesystem::path& path) {
    auto file = platform::OpenFile::open_for_reading(path);
    if (!file)
        return std::nullopt;
    Sha256 digest;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        auto count = file.value().read_some(buffer);
        if (!count)
            return std::nullopt;
        if (count.value() == 0)
            break;
        // Only the bytes just read: after a short read, the rest of the buffer still holds older
        // data.
        digest.update({buffer.data(), count.value()});
    }
    std::string hex = digest.hex_digest();
    if (hex.empty())
        return std::nullopt;
    return hex;
}

}  // namespace zv::tools
