#pragma once
// The rules every name the program gives in the user's folder follows, a playlist's folder as a
// video's file, so that it can be made on Linux and on Windows alike (the user's folder may be a
// disk shared with Windows, and the Windows build runs the same code). Pure functions, any thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zv::job {

// The most bytes one name may take. ext4, XFS, Btrfs and tmpfs stop at 255 bytes, NTFS and
// exFAT at 255 UTF-16 units; as no character takes fewer UTF-8 bytes than UTF-16 units, a name
// within 255 bytes is within both.
inline constexpr std::size_t NAME_BYTES = 255;

// True for the characters that only steer the direction of the text around them (U+200E, U+200F,
// U+061C, U+202A to U+202E, U+2066 to U+2069): invisible, they can make "fdp.exe" read as
// "exe.pdf", so no name keeps them.
bool is_bidi_control(char32_t c);

// `text` (well-formed UTF-8) without its bidirectional controls.
std::string without_bidi_controls(std::string_view text);

// True when Windows takes `name` for one of its devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1
// to LPT9, also with a superscript digit), in any case: only the part before the first dot counts
// ("aux.txt", "LPT1.tar.gz"), with the spaces around it.
bool is_device_name(std::string_view name);

// `name` unchanged unless it is a device name, which gets a "_" at the end of that first part:
// "con" gives "con_", "aux.txt" gives "aux_.txt".
std::string without_device_name(std::string name);

// A file's name as it is put into the user's folder: without bidirectional controls, the device
// rule applied, and cut on a character boundary to at most `bytes` bytes with its extension (from
// its last dot, up to 16 bytes) kept whole. Ill-formed UTF-8 is repaired first.
std::filesystem::path portable_file_name(const std::filesystem::path& name, std::size_t bytes);

}  // namespace zv::job
