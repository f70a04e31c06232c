#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace zv::job {

// The kinds of result file. The first three are the original formats, numbered 0, 1, 2 as they
// always were; the others came later: MP4 videos of another height at most, and the audio kept
// as the site serves it (AAC in M4A, else Opus in its own file), never encoded again.
enum class OutputFormat {
    Mp4 = 0,  // at most 1080 lines
    Mp3 = 1,
    Wav = 2,
    Mp4Best,
    Mp4Upto2160,
    Mp4Upto1440,
    Mp4Upto720,
    Mp4Upto480,
    OriginalAudio,
};

// The three original formats, for code and tests that go through each of them.
inline constexpr std::array<OutputFormat, 3> kAllFormats = {OutputFormat::Mp4, OutputFormat::Mp3,
                                                            OutputFormat::Wav};

// The format menu's rows: the original three, then the audio kept as served. The MP4 row holds
// every video height (see kVideoHeights).
inline constexpr std::array<OutputFormat, 4> kMenuRows = {
    OutputFormat::Mp4, OutputFormat::Mp3, OutputFormat::Wav, OutputFormat::OriginalAudio};

// The MP4 row's heights, from the smallest bound to none.
inline constexpr std::array<OutputFormat, 6> kVideoHeights = {
    OutputFormat::Mp4Upto480,  OutputFormat::Mp4Upto720,  OutputFormat::Mp4,
    OutputFormat::Mp4Upto1440, OutputFormat::Mp4Upto2160, OutputFormat::Mp4Best};

// Every choice: the videos, then audio.
inline constexpr std::array<OutputFormat, 9> kMenuFormats = {
    OutputFormat::Mp4Best, OutputFormat::Mp4Upto2160, OutputFormat::Mp4Upto1440,
    OutputFormat::Mp4,     OutputFormat::Mp4Upto720,  OutputFormat::Mp4Upto480,
    OutputFormat::Mp3,     OutputFormat::Wav,         OutputFormat::OriginalAudio};

constexpr bool is_audio(OutputFormat format) {
    return format == OutputFormat::Mp3 || format == OutputFormat::Wav ||
           format == OutputFormat::OriginalAudio;
}

// The word kept in config.txt as "fmt=": "mp4", "mp3", "wav", the only ones an older copy of the
// program reads. A later choice is kept as the nearest of them (the audio kept as served as
// "mp3") with its own word beside it (see choice_word).
constexpr std::string_view format_word(OutputFormat format) {
    switch (format) {
        case OutputFormat::Mp3:
        case OutputFormat::OriginalAudio:
            return "mp3";
        case OutputFormat::Wav:
            return "wav";
        default:
            return "mp4";
    }
}

// The word of a later choice, kept in config.txt as "choice=" ("best", "2160", "1440", "720",
// "480", "original"); empty for the three original formats, which need none.
constexpr std::string_view choice_word(OutputFormat format) {
    switch (format) {
        case OutputFormat::Mp4Best:
            return "best";
        case OutputFormat::Mp4Upto2160:
            return "2160";
        case OutputFormat::Mp4Upto1440:
            return "1440";
        case OutputFormat::Mp4Upto720:
            return "720";
        case OutputFormat::Mp4Upto480:
            return "480";
        case OutputFormat::OriginalAudio:
            return "original";
        default:
            return {};
    }
}

// The most lines the video may have; 0 for no bound, and for audio.
constexpr int height_bound(OutputFormat format) {
    switch (format) {
        case OutputFormat::Mp4:
            return 1080;
        case OutputFormat::Mp4Upto2160:
            return 2160;
        case OutputFormat::Mp4Upto1440:
            return 1440;
        case OutputFormat::Mp4Upto720:
            return 720;
        case OutputFormat::Mp4Upto480:
            return 480;
        default:
            return 0;
    }
}

// The button label, short enough for the format button: "MP4", "MP3", "WAV", "MAX", "2160P",
// "1440P", "720P", "480P", "NATIF".
constexpr std::string_view format_label(OutputFormat format) {
    switch (format) {
        case OutputFormat::Mp4:
            return "MP4";
        case OutputFormat::Mp3:
            return "MP3";
        case OutputFormat::Wav:
            return "WAV";
        case OutputFormat::Mp4Best:
            return "MAX";
        case OutputFormat::Mp4Upto2160:
            return "2160P";
        case OutputFormat::Mp4Upto1440:
            return "1440P";
        case OutputFormat::Mp4Upto720:
            return "720P";
        case OutputFormat::Mp4Upto480:
            return "480P";
        case OutputFormat::OriginalAudio:
            return "NATIF";
    }
    return {};
}

// The menu's second label: "VIDÉO 1080P", "AUDIO 320K", "AUDIO WAV", then what the later
// choices give.
constexpr std::string_view format_sublabel(OutputFormat format) {
    switch (format) {
        case OutputFormat::Mp4:
            return "VIDÉO 1080P";
        case OutputFormat::Mp3:
            return "AUDIO 320K";
        case OutputFormat::Wav:
            return "AUDIO WAV";
        case OutputFormat::Mp4Best:
            return "VIDÉO MAX";
        case OutputFormat::Mp4Upto2160:
            return "VIDÉO 2160P";
        case OutputFormat::Mp4Upto1440:
            return "VIDÉO 1440P";
        case OutputFormat::Mp4Upto720:
            return "VIDÉO 720P";
        case OutputFormat::Mp4Upto480:
            return "VIDÉO 480P";
        case OutputFormat::OriginalAudio:
            return "M4A OU OPUS TEL QUEL";
    }
    return {};
}

// The original format whose word is exactly `word` (case-sensitive), searched in menu order.
constexpr std::optional<OutputFormat> format_from_word(std::string_view word) {
    for (OutputFormat format : kAllFormats) {
        if (format_word(format) == word) return format;
    }
    return std::nullopt;
}

// The later choice whose word is exactly `word` and whose nearest original format is `base`;
// nothing for a word this copy does not know, so that the base format serves.
constexpr std::optional<OutputFormat> choice_from_word(std::string_view word, OutputFormat base) {
    for (OutputFormat format : kMenuFormats) {
        if (!word.empty() && choice_word(format) == word &&
            format_word(format) == format_word(base))
            return format;
    }
    return std::nullopt;
}

// The menu row of `format`, from 0: every video is on the MP4 row.
constexpr int menu_row(OutputFormat format) {
    for (std::size_t i = 0; i < kMenuRows.size(); ++i) {
        if (kMenuRows[i] == format)
            return static_cast<int>(i);
    }
    return 0;
}

// The video height `steps` places from `format` in kVideoHeights (up: taller), kept within the
// list; the 1080 one from an audio format.
constexpr OutputFormat stepped_height(OutputFormat format, int steps) {
    int place = 2;
    for (std::size_t i = 0; i < kVideoHeights.size(); ++i) {
        if (kVideoHeights[i] == format)
            place = static_cast<int>(i);
    }
    place += steps;
    place = place < 0 ? 0 : (place > 5 ? 5 : place);
    return kVideoHeights[static_cast<std::size_t>(place)];
}

}  // namespace zv::job
