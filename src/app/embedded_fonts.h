#pragma once
// The two font files, byte for byte, built into the executable (arrays made at build time).
#include <cstddef>
#include <span>

namespace zv::app {
namespace embedded {
extern const unsigned char title_font[];  // Silkscreen Bold, TrueType
extern const std::size_t title_font_size;
extern const unsigned char mono_font[];  // Departure Mono Regular, OpenType with CFF outlines
extern const std::size_t mono_font_size;
}  // namespace embedded

inline std::span<const unsigned char> title_font_data() {
    return {embedded::title_font, embedded::title_font_size};
}
inline std::span<const unsigned char> mono_font_data() {
    return {embedded::mono_font, embedded::mono_font_size};
}

}  // namespace zv::app
