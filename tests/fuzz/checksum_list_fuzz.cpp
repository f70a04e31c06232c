// The SHA-256 lists fetched beside each tool: a published list searched for one file name (the
// input's first line) and a single asset's checksum file (the whole input).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/checksum_list.h"
#include "fuzz_check.h"

namespace {

using zv::fuzz::check;

bool is_lower_hex_digest(const std::optional<std::string>& hash) {
    return hash->size() == 64 && hash->find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv::tools;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find('\n');
    const std::string_view name = text.substr(0, end);
    const std::string_view list = end == std::string_view::npos ? "" : text.substr(end + 1);

    if (const std::optional<std::string> hash = find_checksum(list, name)) {
        check(is_lower_hex_digest(hash), "a found hash is 64 lower-case hex digits");
        // The first line that names the file wins, whatever follows.
        const std::string longer = std::string(list) + "\n" + std::string(text);
        check(find_checksum(longer, name) == hash, "later lines do not change the answer");
    }
    if (const std::optional<std::string> hash = find_sole_checksum(text)) {
        check(is_lower_hex_digest(hash), "a sole hash is 64 lower-case hex digits");
        check(find_sole_checksum(*hash + " " + std::string(text)) == hash,
              "repeating the hash does not change the answer");
    }
    return 0;
}
