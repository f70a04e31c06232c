/*
 * Edits text in place, cutting before flattening so that only the kept bytes are scanned.
 */
#include "download/job/shown_text.h"

#include "platform/utf8_text.h"

namespace zv::job {

void flatten_controls(std::string& text) {
    for (char& c : text) {
        // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and
        // become spaces.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
}

void keep_for_display(std::string& text, std::size_t count) {
    text.resize(platform::first_characters(text, count).size());
    flatten_controls(text);
}

}  // namespace zv::job
