// One of yt-dlp's error lines, as the worker hands it to the classifier: repaired and trimmed
// the way the reader does, and also as raw bytes, which must not crash it either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/job/error_classifier.h"
#include "fuzz_check.h"
#include "platform/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv::job;
    using namespace zv::platform;
    using zv::fuzz::check;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)classify_error(bytes);

    std::string line = decode_utf8_lossy(bytes);
    line.resize(trim_trailing_space(line).size());
    const std::string message = classify_error(line);
    check(!message.empty(), "there is always a message");
    check(is_valid_utf8(message), "the message is UTF-8");
    check(first_characters(message, 90).size() == message.size(), "at most 90 characters");
    // The cut comes after the trimming, so only the start is sure to be free of white space.
    check(trim_leading_space(message).size() == message.size(), "no white space before it");
    return 0;
}
