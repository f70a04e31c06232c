#include "support/linux/sample_media.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/process.h"
#include "support/child_output.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

// Runs a tool to its end and returns its standard output; throws when it fails.
std::string run_tool(const std::filesystem::path& program, std::vector<std::string> arguments) {
    auto child =
        platform::ChildProcess::start(platform::Command{program, std::move(arguments), {}});
    if (!child)
        throw std::runtime_error(program.string() + ": " + child.error());
    platform::FileDescriptor err = child.value().take_stderr();
    std::string err_text;
    std::thread err_reader([&] { err_text = read_all(err); });
    std::string out = read_all(child.value().take_stdout());
    err_reader.join();
    auto code = child.value().wait();
    if (!code || code.value() != 0)
        throw std::runtime_error(program.string() + ": " + err_text);
    return out;
}

// The test pattern and the tone, `seconds` long.
std::vector<std::string> sources(int seconds) {
    const std::string length = std::to_string(seconds);
    return {
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "testsrc=duration=" + length + ":size=320x240:rate=25",
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=440:duration=" + length,
        "-map",
        "0:v",
        "-map",
        "1:a",
        "-c:v",
        "libx264",
        "-preset",
        "ultrafast",
        "-pix_fmt",
        "yuv420p",
        // A key frame every 0.4 s lets the DASH muxer cut 10 fragments per stream.
        "-g",
        "10",
        "-keyint_min",
        "10",
        "-sc_threshold",
        "0",
        "-c:a",
        "aac",
        "-b:a",
        "128k",
    };
}

}  // namespace

void make_sample_mp4(const std::filesystem::path& file, int seconds) {
    std::vector<std::string> arguments = sources(seconds);
    arguments.insert(arguments.end(), {"-movflags", "+faststart", file.string()});
    run_tool("/usr/bin/ffmpeg", arguments);
}

void make_sample_tone(const std::filesystem::path& file, int seconds) {
    run_tool("/usr/bin/ffmpeg",
             {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac",
              "2", "-c:a", "aac", "-b:a", "32k", file.string()});
}

void make_silent_flac(const std::filesystem::path& file, int seconds) {
    run_tool("/usr/bin/ffmpeg",
             {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              // Large frames make it quick.
              "anullsrc=sample_rate=44100:channel_layout=stereo:nb_samples=32768", "-t",
              std::to_string(seconds), "-c:a", "flac", file.string()});
}

void make_sample_picture(const std::filesystem::path& file) {
    run_tool("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=640x360", "-frames:v", "1", file.string()});
}

void make_sample_dash(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments = sources(4);
    arguments.insert(arguments.end(), {"-f", "dash", "-seg_duration", "0.4", "-use_template", "1",
                                       "-use_timeline", "1", (folder / "manifest.mpd").string()});
    run_tool("/usr/bin/ffmpeg", arguments);
}

std::uintmax_t make_sized_dash(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> video = sources(4);
    video.insert(video.end(), {"-an", (folder / "video.mp4").string()});
    run_tool("/usr/bin/ffmpeg", video);
    std::vector<std::string> audio = sources(4);
    audio.insert(audio.end(), {"-vn", (folder / "audio.m4a").string()});
    run_tool("/usr/bin/ffmpeg", audio);
    const auto video_size = std::filesystem::file_size(folder / "video.mp4");
    const auto audio_size = std::filesystem::file_size(folder / "audio.m4a");
    std::ostringstream mpd;
    mpd << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
           "xmlns:yt=\"http://youtube.com/yt/2012/10/10\" type=\"static\" "
           "mediaPresentationDuration=\"PT4.0S\" minBufferTime=\"PT1S\"><Period>\n"
           "<AdaptationSet contentType=\"video\"><Representation id=\"v\" "
           "mimeType=\"video/mp4\" codecs=\"avc1.42c00d\" bandwidth=\"250000\" width=\"320\" "
           "height=\"240\"><BaseURL yt:contentLength=\""
        << video_size
        << "\">video.mp4</BaseURL></Representation></AdaptationSet>\n"
           "<AdaptationSet contentType=\"audio\"><Representation id=\"a\" "
           "mimeType=\"audio/mp4\" codecs=\"mp4a.40.2\" bandwidth=\"128000\" "
           "audioSamplingRate=\"44100\"><BaseURL yt:contentLength=\""
        << audio_size << "\">audio.m4a</BaseURL></Representation></AdaptationSet>\n"
                         "</Period></MPD>\n";
    write_file(folder / "sized.mpd", mpd.str());
    return video_size + audio_size;
}

void write_audio_page(const std::filesystem::path& page, const std::string& media_url,
                      int seconds) {
    const std::string html =
        "<!DOCTYPE html><html><head><title>page</title>"
        "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\","
        "\"@type\":\"AudioObject\",\"name\":\"Longue piste\",\"contentUrl\":\"" +
        media_url + "\",\"duration\":\"PT" + std::to_string(seconds) +
        "S\"}</script></head><body></body></html>\n";
    write_file(page, html);
}

std::vector<StreamInfo> probe_streams(const std::filesystem::path& file) {
    std::string out;
    try {
        out = run_tool("/usr/bin/ffprobe",
                       {"-v", "error", "-show_entries",
                        "stream=codec_type,codec_name,bit_rate:stream_disposition=attached_pic",
                        "-of", "compact=p=0:nk=1", file.string()});
    } catch (const std::exception&) {
        return {};
    }
    std::vector<StreamInfo> streams;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        StreamInfo info;
        std::string rate;
        std::getline(fields, info.codec, '|');
        std::getline(fields, info.type, '|');
        std::getline(fields, rate, '|');
        info.bit_rate = std::atol(rate.c_str());
        std::string attached;
        std::getline(fields, attached, '|');
        info.attached_picture = attached == "1";
        streams.push_back(info);
    }
    return streams;
}

namespace {

// One field of ffprobe's "format" section (or "format_tags=name"); empty when ffprobe cannot
// read the file.
std::string probe_format_field(const std::filesystem::path& file, const std::string& field) {
    try {
        const std::string entries = field.starts_with("format_tags=") ? field : "format=" + field;
        std::string out = run_tool("/usr/bin/ffprobe", {"-v", "error", "-show_entries", entries,
                                                        "-of", "default=nw=1:nk=1", file.string()});
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string probe_format(const std::filesystem::path& file) {
    return probe_format_field(file, "format_name");
}

std::string probe_tag(const std::filesystem::path& file, const std::string& name) {
    return probe_format_field(file, "format_tags=" + name);
}

double probe_duration(const std::filesystem::path& file) {
    const std::string seconds = probe_format_field(file, "duration");
    return seconds.empty() ? 0.0 : std::stod(seconds);
}

std::string video_checksum(const std::filesystem::path& file) {
    try {
        return run_tool("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-i",
                                            file.string(), "-map", "0:v:0", "-f", "md5", "-"});
    } catch (const std::runtime_error&) {
        return {};
    }
}

}  // namespace zv::test
