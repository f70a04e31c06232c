#pragma once
// Media made by the tests with Debian's ffmpeg, and what ffprobe says about a file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zv::test {

// `seconds` of test pattern (H.264) and tone (AAC) in an MP4 file at `file`: about 50 kB a
// second, so 4 seconds take some 6 s through the media server's slow path.
void make_sample_mp4(const std::filesystem::path& file, int seconds = 4);
// `seconds` of tone alone (AAC, stereo, 48 kHz, 32 kb/s) in an M4A file at `file`: small to
// serve, but some 11 MB a minute once converted to WAV.
void make_sample_tone(const std::filesystem::path& file, int seconds);
// `seconds` of stereo silence at 44.1 kHz in a FLAC file at `file`: two hours are about 1 MB,
// made in a few seconds, and give ffmpeg half a minute of work or more when made an MP3.
void make_silent_flac(const std::filesystem::path& file, int seconds);
// One frame of the test pattern, 640 by 360, as a PNG picture at `file`.
void make_sample_picture(const std::filesystem::path& file);
// The same as DASH in `folder`: manifest.mpd with separate video and audio streams, each cut
// into at least 8 fragments.
void make_sample_dash(const std::filesystem::path& folder);

// A video stream and an audio stream as two whole files in `folder`, and sized.mpd naming them
// with their sizes, as YouTube's manifests do: yt-dlp knows both sizes before it downloads.
// Returns the sum of the two sizes in bytes.
std::uintmax_t make_sized_dash(const std::filesystem::path& folder);
// Video in several heights and two codecs, as whole files in `folder`, and two manifests naming
// them: H.264 at 1080, 720 and 360 lines, VP9 at 2160, 1440 and 720 (so nothing at 480 and only
// VP9 above 1080). heights.mpd adds AAC and Opus audio, opus.mpd the Opus alone. Each stream is
// one second of two pictures, so even the tallest are made in a moment.
void make_height_dash(const std::filesystem::path& folder);
// The height of `file`'s first video stream, as ffprobe reads it; 0 when it has none.
int video_height(const std::filesystem::path& file);
// The tag `name` of `file`, in its container or else in its first audio stream, where Ogg keeps
// them; empty when it has none.
std::string probe_audio_tag(const std::filesystem::path& file, const std::string& name);
// The MD5 of `file`'s first audio stream's packets, copied as they are: equal for two files
// that hold the same encoded audio, whatever their container. Empty when ffmpeg cannot read it.
std::string audio_stream_checksum(const std::filesystem::path& file);

// An HTML page at `page` whose structured data names `media_url` as its audio, `seconds` long,
// so that yt-dlp knows the length before the download.
void write_audio_page(const std::filesystem::path& page, const std::string& media_url,
                      int seconds);

struct StreamInfo {
    std::string type;   // "video", "audio"
    std::string codec;  // "h264", "aac", "mp3", "pcm_s16le"...
    long bit_rate = 0;  // bits per second; 0 when ffprobe gives none
    bool attached_picture = false;  // a cover, not a stream to play
};
// The streams of `file` in order; empty when ffprobe cannot read it.
std::vector<StreamInfo> probe_streams(const std::filesystem::path& file);
// The container names ffprobe gives for `file`, such as "mov,mp4,m4a,3gp,3g2,mj2" or "wav".
std::string probe_format(const std::filesystem::path& file);
// The value of the tag `name` of `file` ("title", "artist", "track"...), as ffprobe reads it;
// empty when it has none.
std::string probe_tag(const std::filesystem::path& file, const std::string& name);
// The length of `file` in seconds, as ffprobe reads it through; 0 when it cannot.
double probe_duration(const std::filesystem::path& file);
// The MD5 of the decoded frames of `file`'s first video stream, as ffmpeg's md5 muxer gives it:
// equal for two files whose video is the same pictures, whatever their container and tags.
// Empty when ffmpeg cannot read it.
std::string video_checksum(const std::filesystem::path& file);

}  // namespace zv::test
