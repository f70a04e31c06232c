#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace zv::job {

// The three kinds of result file, in the order of the menu and of their numbers 0, 1, 2.
enum class OutputFormat { Mp4 = 0, Mp3 = 1, Wav = 2 };

inline constexpr std::array<OutputFormat, 3> kAllFormats = {OutputFormat::Mp4, OutputFormat::Mp3,
                                                            OutputFormat::Wav};

// The word kept in config.txt and handed to yt-dlp: "mp4", "mp3", "wav".
constexpr std::string_view format_word(OutputFormat format) {
    constexpr std::array<std::string_view, 3> words = {"mp4", "mp3", "wav"};
    return words[static_cast<int>(format)];
}

// The button label: "MP4", "MP3", "WAV".
constexpr std::string_view format_label(OutputFormat format) {
    constexpr std::array<std::string_view, 3> labels = {"MP4", "MP3", "WAV"};
    return labels[static_cast<int>(format)];
}

// The menu's second label: "VIDÉO 1080P", "AUDIO 320K", "AUDIO WAV".
constexpr std::string_view format_sublabel(OutputFormat format) {
    constexpr std::array<std::string_view, 3> sublabels = {"VIDÉO 1080P", "AUDIO 320K",
                                                           "AUDIO WAV"};
    return sublabels[static_cast<int>(format)];
}

// The format whose word is exactly `word` (case-sensitive), searched in menu order.
constexpr std::optional<OutputFormat> format_from_word(std::string_view word) {
    for (OutputFormat format : kAllFormats) {
        if (format_word(format) == word) return format;
    }
    return std::nullopt;
}

constexpr bool is_audio(OutputFormat format) { return format != OutputFormat::Mp4; }

}  // namespace zv::job
