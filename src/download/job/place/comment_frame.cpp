/*
 * Moves an MP3's comment between ID3v2 frames without shifting a byte of the audio. The file
 * function reads the ten-byte header and the whole tag body into memory, and the pure function
 * walks the frames, copying them into a new body of equal length. Writing starts only once that
 * body is complete, so a tag refused on the way is never half rewritten. Sizes are read and
 * written by one pair of helpers, which must agree on the syncsafe choice.
 */
#include "download/job/place/comment_frame.h"

#include <cstdint>
#include <fstream>

namespace zv::job {
namespace {

constexpr std::size_t kHeaderSize = 10;  // the tag's, and each frame's

enum Encoding : unsigned char { Latin1 = 0, Utf16WithBom = 1, Utf16BigEndian = 2, Utf8 = 3 };

// Without the cast, a byte of 0x80 or more would be sign-extended where char is signed: 0xFF has
// to give 255.
std::uint32_t byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// ID3v2.4 writes frame sizes in 7 bits a byte, as every version writes the tag's size.
std::uint32_t read_size(std::string_view bytes, std::size_t at, bool syncsafe) {
    // The highest byte comes first: 00 00 02 01 is 2 * 128 + 1 = 257 when syncsafe, but 2 * 256 +
    // 1 = 513 when plain.
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
        size = syncsafe ? (size << 7) | (byte_at(bytes, at + i) & 0x7f)
                        : (size << 8) | byte_at(bytes, at + i);
    return size;
}

void append_size(std::string& bytes, std::uint32_t size, bool syncsafe) {
    const int bits = syncsafe ? 7 : 8;
    for (int shift = 3 * bits; shift >= 0; shift -= bits)
        bytes += static_cast<char>((size >> shift) & (syncsafe ? 0x7f : 0xff));
}

bool is_wide(unsigned char encoding) {
    return encoding == Utf16WithBom || encoding == Utf16BigEndian;
}

// Where the string that starts `text` ends (its terminator's first byte), or npos.
std::size_t string_end(std::string_view text, unsigned char encoding) {
    if (!is_wide(encoding))
        return text.find('\0');
    // Steps by whole two-byte units, since zeros from two neighbouring characters can touch: 01 00
    // 00 41 in big-endian order holds no terminator.
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        if (text[at] == '\0' && text[at + 1] == '\0')
            return at;
    return std::string_view::npos;
}

// Whether `name`, a string in `encoding` without its terminator, is "comment".
bool names_comment(std::string_view name, unsigned char encoding) {
    constexpr std::string_view kName = "comment";
    if (!is_wide(encoding))
        return name == kName;
    bool little_endian = false;
    if (encoding == Utf16WithBom) {
        if (name.size() < 2)
            return false;
        little_endian = name.starts_with("\xFF\xFE");
        if (!little_endian && !name.starts_with("\xFE\xFF"))
            return false;
        name.remove_prefix(2);
    }
    // Seven letters take 14 bytes here; the exact length also keeps the loop below within the
    // name.
    if (name.size() != 2 * kName.size())
        return false;
    for (std::size_t i = 0; i < kName.size(); ++i) {
        // "c" is 63 00 in little-endian order and 00 63 in big-endian order.
        const char low = name[2 * i + (little_endian ? 0 : 1)];
        const char high = name[2 * i + (little_endian ? 1 : 0)];
        if (high != '\0' || low != kName[i])
            return false;
    }
    return true;
}

// The text of a TXXX frame's body when the frame is named "comment".
std::optional<std::string_view> comment_text(std::string_view body) {
    if (body.empty())
        return std::nullopt;
    const auto encoding = static_cast<unsigned char>(body[0]);
    if (encoding > Utf8)
        return std::nullopt;
    const std::string_view strings = body.substr(1);
    const std::size_t end = string_end(strings, encoding);
    if (end == std::string_view::npos || !names_comment(strings.substr(0, end), encoding))
        return std::nullopt;
    // The text stays a view into the body, keeping any byte order mark of its own; only the name's
    // terminator is skipped.
    return strings.substr(end + (is_wide(encoding) ? 2 : 1));
}

// The text is copied unconverted, so `encoding` must be the one it was stored in.
std::string comm_frame(unsigned char encoding, std::string_view text, bool syncsafe) {
    std::string body(1, static_cast<char>(encoding));
    body += "und";
    // The short description, empty.
    if (encoding == Utf16WithBom)
        body += std::string_view("\xFF\xFE\0\0", 4);
    else
        body.append(is_wide(encoding) ? 2 : 1, '\0');
    body += text;
    std::string frame = "COMM";
    // The size counts the body alone, without the ten header bytes.
    append_size(frame, static_cast<std::uint32_t>(body.size()), syncsafe);
    frame.append(2, '\0');
    return frame + body;
}

bool is_frame_id(std::string_view id) {
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> comment_in_comm_frame(std::string_view frames, int version) {
    if (version != 3 && version != 4)
        return std::nullopt;
    const bool syncsafe = version == 4;
    std::string rewritten;
    bool moved = false;
    bool has_comm = false;
    // A zero byte where a frame's name would start marks the padding, which ends the walk.
    for (std::size_t at = 0; at + kHeaderSize <= frames.size() && frames[at] != '\0';) {
        const std::string_view id = frames.substr(at, 4);
        const std::size_t size = read_size(frames, at + 4, syncsafe);
        // The loop's condition guarantees that ten bytes remain, so the subtraction cannot wrap.
        if (!is_frame_id(id) || size > frames.size() - at - kHeaderSize)
            return std::nullopt;
        const std::string_view frame = frames.substr(at, kHeaderSize + size);
        at += frame.size();
        has_comm |= id == "COMM";
        const std::optional<std::string_view> text =
            id == "TXXX" ? comment_text(frame.substr(kHeaderSize)) : std::nullopt;
        if (!text) {
            rewritten += frame;
            continue;
        }
        // Flags can change how a body is stored, so a comment frame is rebuilt only without them;
        // other frames are copied whole, flags included.
        if (frame[8] != '\0' || frame[9] != '\0')
            return std::nullopt;
        // The first one becomes the comment; a second, or one beside a COMM frame, only goes.
        if (!moved && !has_comm)
            rewritten +=
                comm_frame(static_cast<unsigned char>(frame[kHeaderSize]), *text, syncsafe);
        // Set even when the frame is merely dropped, as that changes the tag too.
        moved = true;
    }
    // A COMM frame is shorter than the TXXX frame it stands for, whatever the encoding.
    if (!moved || rewritten.size() > frames.size())
        return std::nullopt;
    // With one-byte text, 5 bytes now precede it instead of 9, so one moved frame leaves 4 more
    // zeros of padding.
    rewritten.resize(frames.size(), '\0');
    return rewritten;
}

bool move_comment_to_comm_frame(const std::filesystem::path& file) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string header(kHeaderSize, '\0');
    if (!stream.read(header.data(), static_cast<std::streamsize>(header.size())))
        return false;
    const bool supported = header.starts_with("ID3") && (header[3] == 3 || header[3] == 4);
    if (!supported || header[5] != '\0')
        return false;
    // The tag's own size is syncsafe in both versions, whatever its frames use, and leaves out the
    // header.
    std::string frames(read_size(header, 6, true), '\0');
    if (!stream.read(frames.data(), static_cast<std::streamsize>(frames.size())))
        return false;
    const std::optional<std::string> rewritten = comment_in_comm_frame(frames, header[3]);
    if (!rewritten)
        return false;
    // A stream needs a seek between reading and writing; this one also skips the header, which
    // stays valid because the size is unchanged.
    stream.seekp(static_cast<std::streamoff>(kHeaderSize));
    stream.write(rewritten->data(), static_cast<std::streamsize>(rewritten->size()));
    // Pushes the buffered bytes out now, so that a failed write shows in the result.
    stream.flush();
    return static_cast<bool>(stream);
}

}  // namespace zv::job
