#pragma once
// The French words of the tools: their steps, for whoever shows them, and their failures, which
// become the job's messages. (A failure of the network itself is named in network_failure.h.)
#include <cstdint>
#include <string>
#include <string_view>

#include "download/tools/tool_progress.h"

namespace zv::tools {

// The headline of `stage`: "INSTALLATION YT-DLP".
std::string_view stage_text(Stage stage);

// The line `detail` gives when a step begins; empty for Keep and Clear.
std::string_view detail_text(Detail detail);

// The words before a download's figures ("PREMIER LANCEMENT · 12,0 MO · 4,0 MO/S"); empty for
// the details that name no download.
std::string_view figures_label(Detail detail);

// A failure the tools name with what it concerns in brackets: "Connexion impossible (<what>)".
enum class Fault {
    ConnectionFailed,  // what: the client's words
    TransferCut,       // what: the client's words
    EncodedRefused,    // what: the encoding the response came with
    NoChecksums,       // what: the checksum list's name
    NoChecksum,        // what: the asset's name
    BadChecksum,       // what: the asset's name
    PathRefused,       // what: the archive entry's name
};
std::string fault_text(Fault fault, std::string_view what);

// No connection at all while `tool` is fetched; `purpose` (FirstInstall, Repair or Update) says
// what its absence means.
std::string offline_text(std::string_view tool, Detail purpose);

// The transfer of `tool` fell below `floor` bytes a second.
std::string too_slow_text(std::string_view tool, std::uint64_t floor);

// `asset` says it is, or grew, longer than `limit` bytes.
std::string too_big_text(std::string_view asset, std::uint64_t limit);

// The archive's download ended before the whole archive arrived.
inline constexpr std::string_view ARCHIVE_CUT = "Archive incompl\u00E8te";

// The archive held no `tool` (its file name: "ffmpeg").
std::string missing_in_archive_text(std::string_view tool);

// An installation said it succeeded, yet no yt-dlp is current.
inline constexpr std::string_view YTDLP_MISSING_AFTER_INSTALL =
    "yt-dlp introuvable apr\u00E8s l'installation";

}  // namespace zv::tools
