/*
 * Text goes in through note(), which collects the characters the given font lacks in a sorted set
 * and raises a flag when the set grows. ranges() turns that set into glyph ranges, and fonts_for()
 * shares such ranges out among the fallback font files, reading them through load(). The owner
 * found for a character is kept between calls, so later calls search only for new ones.
 */
#include "app/fallback_glyphs.h"

#include <imgui_internal.h>
#include <stb_truetype.h>

#include "platform/fallback_font.h"
#include "platform/file_io.h"

namespace zv::app {

void FallbackGlyphs::note(const ImFont& font, std::string_view text) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, at, end);
        // Moves at least one byte whatever the decoder returns, so the loop always ends.
        at += length > 0 ? length : 1;
        if (c < 0x80 || c > 0xFFFF || c == IM_UNICODE_CODEPOINT_INVALID)
            continue;
        const auto glyph = static_cast<ImWchar>(c);
        // A character already in the set does not raise the flag again, even if no fallback font
        // has it; otherwise each frame showing it would ask for a new atlas.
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
        // The set is sorted, so a run only ever extends the last pair: 0xAC00, 0xAC01, 0xAC05 give
        // 0xAC00, 0xAC01, 0xAC05, 0xAC05, then 0.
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

bool FallbackGlyphs::load(std::size_t index) {
    Source& source = sources_[index];
    if (!source.data.empty())
        return true;
    // A file that failed once is not tried again.
    if (source.unreadable)
        return false;
    auto bytes = platform::read_whole_file(font_files[index]);
    stbtt_fontinfo info;
    if (!bytes || bytes.value().empty()) {
        source.unreadable = true;
        return false;
    }
    source.data.assign(bytes.value().begin(), bytes.value().end());
    const int offset = stbtt_GetFontOffsetForIndex(source.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, source.data.data(), offset)) {
        source.data.clear();
        source.unreadable = true;
        return false;
    }
    return true;
}

std::span<const FallbackFont> FallbackGlyphs::fonts_for(std::span<const ImWchar> chars) {
    if (!files_listed_) {
        files_listed_ = true;
        if (font_files.empty())
            font_files = platform::fallback_font_paths();
        // Sources and font_files are matched by index from here on.
        sources_.resize(font_files.size());
    }
    // Only characters not looked up before go through the fonts, each to the first that has it;
    // a font is read when one of them reaches it.
    std::vector<ImWchar> fresh;
    for (std::size_t i = 0; i + 1 < chars.size() && chars[i] != 0; i += 2) {
        // The counter is wider than ImWchar, so a range ending at 0xFFFF still ends instead of
        // wrapping to 0.
        for (unsigned int c = chars[i]; c <= chars[i + 1]; ++c) {
            // The -1 stays for a character no font has, which also keeps it from being searched
            // again.
            if (owner_.emplace(static_cast<ImWchar>(c), -1).second)
                fresh.push_back(static_cast<ImWchar>(c));
        }
    }
    for (std::size_t index = 0; index < sources_.size() && !fresh.empty(); ++index) {
        if (!load(index))
            continue;
        const std::vector<unsigned char>& data = sources_[index].data;
        stbtt_fontinfo info;
        // Needs no check, as load() accepts only data that passed this call.
        stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
        std::erase_if(fresh, [&](ImWchar c) {
            if (stbtt_FindGlyphIndex(&info, c) == 0)
                return false;
            owner_[c] = static_cast<int>(index);
            return true;
        });
    }
    for (Source& source : sources_)
        source.ranges.clear();
    // Covers every character looked up so far, not just those in `chars`.
    for (const auto& [c, index] : owner_) {
        if (index < 0)
            continue;
        std::vector<ImWchar>& ranges = sources_[static_cast<std::size_t>(index)].ranges;
        if (!ranges.empty() && ranges.back() + 1 == c) {
            ranges.back() = c;
        } else {
            ranges.push_back(c);
            ranges.push_back(c);
        }
    }
    fonts_.clear();
    for (Source& source : sources_) {
        if (source.ranges.empty()) {
            // Serves nothing yet: its memory goes, and a later character reads it again.
            source.data = {};
            continue;
        }
        // The 0 goes in before the pointer is taken, since push_back may move the buffer.
        source.ranges.push_back(0);
        fonts_.push_back({source.data, source.ranges.data()});
    }
    return fonts_;
}

}  // namespace zv::app
