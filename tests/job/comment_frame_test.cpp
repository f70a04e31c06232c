// The MP3 comment moved from ffmpeg's TXXX frame into COMM, on small hand-made tags.
#include "download/job/place/comment_frame.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

using namespace std::string_literals;

// One frame as the ID3v2 version writes it: a 2.4 frame's size in 7 bits a byte.
std::string frame(std::string_view id, std::string_view body, int version = 3,
                  std::string_view flags = "\0\0"s) {
    std::string bytes(id);
    const auto size = static_cast<std::uint32_t>(body.size());
    // The most significant byte goes first. A body of 309 bytes is written 00 00 01 35 in 2.3, but
    // 00 00 02 35 in 2.4, since 309 = 2 * 128 + 53 and the top bit of each byte stays clear.
    for (int i = 3; i >= 0; --i)
        bytes +=
            static_cast<char>(version == 4 ? (size >> (7 * i)) & 0x7f : (size >> (8 * i)) & 0xff);
    return bytes + std::string(flags) + std::string(body);
}

// Zero bytes after the last frame are the tag's padding. The size must not be below the frames'
// length, or resize() would cut them.
std::string padded(std::string frames, std::size_t size) {
    frames.resize(size, '\0');
    return frames;
}

// "comment" and "é·" in UTF-16 with a byte order mark, little-endian, with its terminator.
const std::string kWideName =
    "\xFF\xFE"
    "c\0o\0m\0m\0e\0n\0t\0"
    "\0\0"s;
// In UTF-16 the text carries a byte order mark of its own, besides the one before the name.
const std::string kWideText =
    "\xFF\xFE"
    "\xE9\0\xB7\0"
    "\0\0"s;

// A TXXX body is an encoding byte, a name, a terminator and the text; a COMM body has a
// three-letter language before its own, here empty, description. The encoding byte and the text
// must come through byte for byte, since nothing is converted.
TEST(CommentFrame, TheCommentMovesIntoCommWhereTheTxxxFrameStood) {
    const std::string title = frame("TIT2", "\0Chanson"s);
    const std::string long_text(300, 'x');  // past 127 bytes: a 2.4 size takes two bytes
    struct Case {
        const char* name;
        int version;
        std::string frames;
        std::string expected;
    };
    // The literals hold NUL bytes, so they need the s suffix: a plain literal would end at its
    // first one.
    const Case cases[] = {
        {"Latin-1", 3,
         title + frame("TXXX", "\0comment\0Une description\0"s) + frame("TPE1", "\0A"s),
         title + frame("COMM", "\0und\0Une description\0"s) + frame("TPE1", "\0A"s)},
        {"UTF-16 with its mark", 3, frame("TXXX", "\x01"s + kWideName + kWideText) + title,
         frame("COMM", "\x01und\xFF\xFE\0\0"s + kWideText) + title},
        {"UTF-16 big-endian", 3, frame("TXXX", "\x02\0c\0o\0m\0m\0e\0n\0t\0\0\0\xE9"s),
         frame("COMM", "\x02und\0\0\0\xE9"s)},
        {"UTF-8 in 2.4", 4,
         frame("TXXX",
               "\x03"
               "comment\0"s +
                   long_text,
               4) +
             frame("TIT2", "\x03T", 4),
         frame("COMM", "\x03und\0"s + long_text, 4) + frame("TIT2", "\x03T", 4)},
        {"a second comment only goes", 3,
         frame("TXXX", "\0comment\0one"s) + frame("TXXX", "\0comment\0two"s),
         frame("COMM", "\0und\0one"s)},
        {"beside a COMM frame it only goes", 3,
         frame("COMM", "\0eng\0kept"s) + frame("TXXX", "\0comment\0gone"s),
         frame("COMM", "\0eng\0kept"s)},
        {"other TXXX frames stay", 3,
         frame("TXXX", "\0purl\0http://127.0.0.1/"s) + frame("TXXX", "\0comment\0c"s),
         frame("TXXX", "\0purl\0http://127.0.0.1/"s) + frame("COMM", "\0und\0c"s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = padded(c.frames, c.frames.size() + 16);
        const std::optional<std::string> rewritten = comment_in_comm_frame(tag, c.version);
        ASSERT_TRUE(rewritten);
        // The tag keeps its length, and what the shorter frame frees becomes padding. In the
        // Latin-1 row "comment" gives up 7 bytes and "und" takes 3, so 16 bytes of padding become
        // 20.
        EXPECT_EQ(*rewritten, padded(c.expected, tag.size()));
    }
}

TEST(CommentFrame, TagsItDoesNotUnderstandOrNeedNotChangeAreLeftAlone) {
    const std::string comment = frame("TXXX", "\0comment\0text"s);
    struct Case {
        const char* name;
        int version;
        std::string frames;
    };
    // One doubtful frame leaves the entire tag alone: the bad id stands before a sound comment,
    // which does not move either. The name has to match whole, so "commentaire" is no comment. The
    // oversized frame claims 0x64, 100 bytes, where 17 are left, padding included.
    const Case cases[] = {
        {"no comment", 3, frame("TIT2", "\0T"s) + frame("TXXX", "\0commentaire\0x"s)},
        {"a flagged frame", 3, frame("TXXX", "\0comment\0text"s, 3, "\0\x40"s)},
        {"a size past the tag's end", 3, "TXXX\0\0\0\x64\0\0\0comment\0text"s},
        {"a frame id that is none", 3, frame("T\x01XX", "\0x"s) + comment},
        {"ID3v2.2", 2, comment},
        {"empty", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comment_in_comm_frame(padded(c.frames, c.frames.size() + 4), c.version),
                  std::nullopt);
    }
}

// The tag keeps its size, so the audio after it stays where it was; a tag with header flags is
// not touched.
TEST(CommentFrame, TheFileIsRewrittenInPlace) {
    const test::TempDir dir;
    const std::string frames = padded(frame("TXXX", "\0comment\0Une description\0"s), 64);
    // 0x40 is 64, the length the frames are padded to. Below 128 a size in 7 bits a byte looks the
    // same as a plain one.
    const std::string size = "\0\0\0\x40"s;
    const std::string audio = "\xFF\xFB\x90\x64 audio frames";
    struct Case {
        const char* flags;
        bool changed;
    };
    for (const Case c : {Case{"\0", true}, Case{"\x80", false}, Case{"\x40", false}}) {
        SCOPED_TRACE(static_cast<int>(c.flags[0]));
        // The count of 1 matters: for the flag byte NUL, std::string(c.flags) would be empty and
        // the header a byte short.
        const std::string header = "ID3\x03\0"s + std::string(c.flags, 1) + size;
        const std::filesystem::path file = dir / "clip.mp3";
        test::write_file(file, header + frames + audio);
        EXPECT_EQ(move_comment_to_comm_frame(file), c.changed);
        const std::string expected =
            c.changed ? header + padded(frame("COMM", "\0und\0Une description\0"s), 64) + audio
                      : header + frames + audio;
        EXPECT_EQ(test::read_file(file), expected);
    }
    EXPECT_FALSE(move_comment_to_comm_frame(dir / "missing.mp3"));
    // The header announces 127 * 128 + 127 = 16383 bytes of tag and three follow. The literal is
    // split because the c of "cut" would be read as another hex digit.
    test::write_file(dir / "short.mp3",
                     "ID3\x03\0\0\0\0\x7f\x7f"
                     "cut"s);
    EXPECT_FALSE(move_comment_to_comm_frame(dir / "short.mp3"));
}

}  // namespace
}  // namespace zv::job
