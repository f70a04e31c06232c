/*
 * Makes small media files and DASH manifests by running ffmpeg, and reads files back through
 * ffprobe or ffmpeg checksums. Everything goes through run_tool, which throws on failure: the
 * functions that make media let that exception reach the test, while those that inspect a file
 * turn it into an empty or zero result. The manifests are written last, because they quote the
 * sizes of the finished media files beside them.
 */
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
    // Both pipes are drained at once. Reading them one after the other could hang: the tool blocks
    // on a full error pipe while this side still waits for the end of its output.
    std::thread err_reader([&] { err_text = read_all(err); });
    std::string out = read_all(child.value().take_stdout());
    // The join comes before err_text is used below, as the thread writes to it until then.
    err_reader.join();
    auto code = child.value().wait();
    if (!code || code.value() != 0)
        throw std::runtime_error(program.string() + ": " + err_text);
    return out;
}

// The test pattern and the tone, `seconds` long.
std::vector<std::string> sources(int seconds) {
    // Both inputs get the same length, so picture and sound end together. The caller appends its
    // own output options and the file name, which ffmpeg expects last.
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
    // faststart moves the index to the front of the file, so a reader can begin before it has the
    // whole file.
    arguments.insert(arguments.end(), {"-movflags", "+faststart", file.string()});
    run_tool("/usr/bin/ffmpeg", arguments);
}

void make_sample_tone(const std::filesystem::path& file, int seconds) {
    // The sine source is mono; "-ac 2" makes it stereo.
    run_tool("/usr/bin/ffmpeg",
             {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac",
              "2", "-c:a", "aac", "-b:a", "32k", file.string()});
}

// The silence source never ends by itself, so "-t" sets the length. At 44100 samples a second, a
// frame of 32768 samples covers about 0.74 s.
void make_silent_flac(const std::filesystem::path& file, int seconds) {
    run_tool("/usr/bin/ffmpeg",
             {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              // Large frames make it quick.
              "anullsrc=sample_rate=44100:channel_layout=stereo:nb_samples=32768", "-t",
              std::to_string(seconds), "-c:a", "flac", file.string()});
}

// The pattern is given no duration, so the limit of one frame is what ends the run. ffmpeg chooses
// the picture format from the file's extension.
void make_sample_picture(const std::filesystem::path& file) {
    run_tool("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=640x360", "-frames:v", "1", file.string()});
}

void make_sample_dash(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments = sources(4);
    // Segments of 0.4 s match the key frames from sources(): 10 frames at 25 a second. A segment
    // can only begin at a key frame, so change both together; 4 seconds then give 10 segments.
    arguments.insert(arguments.end(), {"-f", "dash", "-seg_duration", "0.4", "-use_template", "1",
                                       "-use_timeline", "1", (folder / "manifest.mpd").string()});
    run_tool("/usr/bin/ffmpeg", arguments);
}

std::uintmax_t make_sized_dash(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> video = sources(4);
    // sources() maps both streams; "-an" drops the sound here and "-vn" drops the picture below,
    // leaving one stream in each file.
    video.insert(video.end(), {"-an", (folder / "video.mp4").string()});
    run_tool("/usr/bin/ffmpeg", video);
    std::vector<std::string> audio = sources(4);
    audio.insert(audio.end(), {"-vn", (folder / "audio.m4a").string()});
    run_tool("/usr/bin/ffmpeg", audio);
    // Taken after ffmpeg has ended, when the sizes are final. The manifest and the returned sum
    // both use these values.
    const auto video_size = std::filesystem::file_size(folder / "video.mp4");
    const auto audio_size = std::filesystem::file_size(folder / "audio.m4a");
    std::ostringstream mpd;
    // The duration of 4 seconds repeats the length passed to sources() above. The BaseURLs are
    // bare file names, so the media must be served from the manifest's own folder.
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

namespace {

struct Rendition {
    int height;
    const char* codec;  // the manifest's codecs string
};

// 720 stands here once for each codec, so a height alone does not identify an entry.
constexpr Rendition kRenditions[] = {{1080, "avc1.640028"},   {720, "avc1.64001f"},
                                     {360, "avc1.64001e"},    {2160, "vp09.00.51.08"},
                                     {1440, "vp09.00.50.08"}, {720, "vp09.00.31.08"}};

std::string rendition_file(const Rendition& r) {
    const bool vp9 = std::string_view(r.codec).starts_with("vp09");
    return (vp9 ? "vp9-" : "h264-") + std::to_string(r.height) + (vp9 ? ".webm" : ".mp4");
}

// One manifest entry for a finished file; file_size throws if it does not exist yet.
// `size_attributes` follows a closing quote directly, so it must begin with a space. The bandwidth
// is the same for each entry and says nothing about which is better.
std::string representation(const std::string& id, const std::string& mime, const std::string& codec,
                           const std::string& size_attributes, const std::filesystem::path& file) {
    return "<Representation id=\"" + id + "\" mimeType=\"" + mime + "\" codecs=\"" + codec +
           "\" bandwidth=\"100000\"" + size_attributes + "><BaseURL yt:contentLength=\"" +
           std::to_string(std::filesystem::file_size(file)) + "\">" + file.filename().string() +
           "</BaseURL></Representation>\n";
}

}  // namespace

void make_height_dash(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string video;
    for (const Rendition& r : kRenditions) {
        const bool vp9 = std::string_view(r.codec).starts_with("vp09");
        // Multiplied before dividing, since 16 / 9 alone is 1 in integers: 1080 gives 1920 and 360
        // gives 640.
        const int width = r.height * 16 / 9;
        const std::filesystem::path file = folder / rendition_file(r);
        std::vector<std::string> arguments = {
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "lavfi",
            "-i",
            "testsrc=duration=1:rate=2:size=" + std::to_string(width) + "x" +
                std::to_string(r.height)};
        if (vp9) {
            arguments.insert(arguments.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime",
                                               "-cpu-used", "8", "-b:v", "200k"});
        } else {
            // The test pattern is RGB, and x264 would keep full colour resolution without yuv420p,
            // which many players cannot decode.
            arguments.insert(arguments.end(),
                             {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
        }
        arguments.push_back(file.string());
        run_tool("/usr/bin/ffmpeg", arguments);
        // Added only after ffmpeg has written the file, whose size goes into the entry.
        video += representation(
            rendition_file(r), vp9 ? "video/webm" : "video/mp4", r.codec,
            " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(r.height) + "\"",
            file);
    }
    // Makes one second of tone with the given codec options; the extension of `name` selects the
    // container.
    const auto tone = [&](const std::vector<std::string>& codec, const std::string& name) {
        std::vector<std::string> arguments = {
            "-hide_banner", "-loglevel", "error", "-y",
            "-f",           "lavfi",     "-i",    "sine=frequency=440:duration=1"};
        arguments.insert(arguments.end(), codec.begin(), codec.end());
        arguments.push_back((folder / name).string());
        run_tool("/usr/bin/ffmpeg", arguments);
    };
    tone({"-c:a", "aac", "-b:a", "64k"}, "aac.m4a");
    tone({"-c:a", "libopus", "-b:a", "48k"}, "opus.webm");
    const std::string aac = representation("aac", "audio/mp4", "mp4a.40.2",
                                           " audioSamplingRate=\"44100\"", folder / "aac.m4a");
    const std::string opus = representation("opus", "audio/webm", "opus",
                                            " audioSamplingRate=\"48000\"", folder / "opus.webm");
    // Holds `video` by reference, so it may be called only once the loop above has collected all
    // the entries. Both manifests therefore offer the same pictures and differ in their audio
    // alone.
    const auto manifest = [&](const std::string& audio) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
               "xmlns:yt=\"http://youtube.com/yt/2012/10/10\" type=\"static\" "
               "mediaPresentationDuration=\"PT1.0S\" minBufferTime=\"PT1S\"><Period>\n"
               "<AdaptationSet contentType=\"video\">\n" +
               video + "</AdaptationSet>\n<AdaptationSet contentType=\"audio\">\n" + audio +
               "</AdaptationSet>\n</Period></MPD>\n";
    };
    write_file(folder / "heights.mpd", manifest(aac + opus));
    write_file(folder / "opus.mpd", manifest(opus));
}

// "-c copy" passes the packets on without decoding them. The result is the muxer's whole output
// line, meant for comparing. Two unreadable files both give an empty text, so a test should also
// check that it is not empty.
std::string audio_stream_checksum(const std::filesystem::path& file) {
    try {
        return run_tool("/usr/bin/ffmpeg",
                        {"-hide_banner", "-loglevel", "error", "-i", file.string(), "-map", "0:a:0",
                         "-c", "copy", "-f", "md5", "-"});
    } catch (const std::exception&) {
        return {};
    }
}

// The length is written as an ISO 8601 duration: 7200 seconds become "PT7200S". `media_url` goes
// into the JSON as it stands, so it must hold no quotes or backslashes.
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
        // The compact format without section names or keys prints one line per stream, with the
        // values split by "|".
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
        // ffprobe prints fields in its own order, not in the order requested, so the codec comes
        // before the type: "aac|audio|128000|0" is an AAC stream of 128000 bits per second that is
        // no cover.
        std::getline(fields, info.codec, '|');
        std::getline(fields, info.type, '|');
        std::getline(fields, rate, '|');
        // A rate ffprobe does not know is printed as "N/A", which atol turns into 0.
        info.bit_rate = std::atol(rate.c_str());
        std::string attached;
        std::getline(fields, attached, '|');
        info.attached_picture = attached == "1";
        streams.push_back(info);
    }
    return streams;
}

namespace {

// What ffprobe shows of `entries` ("format=duration", "stream_tags=title"...), of the stream
// `stream` names when one does ("a:0"); empty when ffprobe cannot read the file.
std::string probe_entries(const std::filesystem::path& file, const std::string& entries,
                          const std::string& stream = {}) {
    std::vector<std::string> arguments = {
        "-v", "error", "-show_entries", entries, "-of", "default=nw=1:nk=1", file.string()};
    // Goes in after "-v error", so the file name stays last.
    if (!stream.empty())
        arguments.insert(arguments.begin() + 2, {"-select_streams", stream});
    try {
        std::string out = run_tool("/usr/bin/ffprobe", arguments);
        // Drops the line end, so callers can compare or convert the bare value; line breaks inside
        // a value stay.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

// One field of ffprobe's "format" section (or "format_tags=name").
std::string probe_format_field(const std::filesystem::path& file, const std::string& field) {
    // "duration" becomes "format=duration", while "format_tags=title" is already a complete entry
    // and passes unchanged.
    return probe_entries(file, field.starts_with("format_tags=") ? field : "format=" + field);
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
    // std::stod throws on empty text, so that case is answered first.
    return seconds.empty() ? 0.0 : std::stod(seconds);
}

int video_height(const std::filesystem::path& file) {
    // An empty answer, from a file with no video or one that cannot be read, becomes 0 in atoi.
    return std::atoi(probe_entries(file, "stream=height", "v:0").c_str());
}

std::string probe_audio_tag(const std::filesystem::path& file, const std::string& name) {
    const std::string tag = probe_tag(file, name);
    // ffprobe runs a second time only when the container has no such tag, so a container's value
    // wins over the stream's.
    return tag.empty() ? probe_entries(file, "stream_tags=" + name, "a:0") : tag;
}

std::string video_checksum(const std::filesystem::path& file) {
    try {
        // Without "-c copy" ffmpeg decodes the video first, so the sum covers the pictures and not
        // their packets, unlike audio_stream_checksum.
        return run_tool("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-i",
                                            file.string(), "-map", "0:v:0", "-f", "md5", "-"});
    } catch (const std::runtime_error&) {
        return {};
    }
}

}  // namespace zv::test
