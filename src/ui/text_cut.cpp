/*
 * Cuts a text only when its first `count` characters take fewer bytes than the whole.
 */
#include "ui/text_cut.h"

#include "platform/utf8_text.h"

namespace zv::ui {

std::string cut_text(std::string_view text, std::size_t count) {
    if (count == 0)
        return {};
    if (platform::first_characters(text, count).size() == text.size())
        return std::string(text);
    // The ellipsis takes one place: "abcdef" with count 4 becomes "abc…".
    std::string cut(platform::first_characters(text, count - 1));
    cut += "\u2026";
    return cut;
}

}  // namespace zv::ui
