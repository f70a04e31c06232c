#include "app/fallback_glyphs.h"

#include <imgui_internal.h>

#include "platform/fallback_font.h"
#include "platform/file_io.h"

namespace zv::app {

void FallbackGlyphs::note(const ImFont& font, std::string_view text) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, at, end);
        at += length > 0 ? length : 1;
        if (c < 0x80 || c > 0xFFFF || c == IM_UNICODE_CODEPOINT_INVALID)
            continue;
        const auto glyph = static_cast<ImWchar>(c);
        if (font.FindGlyphNoFallback(glyph) == nullptr && wanted_.insert(glyph).second)
            changed_ = true;
    }
}

bool FallbackGlyphs::take_change() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

std::vector<ImWchar> FallbackGlyphs::ranges() const {
    std::vector<ImWchar> ranges;
    for (const ImWchar c : wanted_) {
        if (!ranges.empty() && ranges.back() + 1 == c) {
            ranges.back() = c;
        } else {
            ranges.push_back(c);
            ranges.push_back(c);
        }
    }
    ranges.push_back(0);
    return ranges;
}

std::span<const unsigned char> FallbackGlyphs::font_data() {
    if (!font_read_) {
        font_read_ = true;
        for (const std::filesystem::path& path : platform::fallback_font_paths()) {
            if (auto bytes = platform::read_whole_file(path); bytes && !bytes.value().empty()) {
                font_.assign(bytes.value().begin(), bytes.value().end());
                break;
            }
        }
    }
    return font_;
}

}  // namespace zv::app
