#pragma once
// One tool file fetched over HTTPS into place, with its progress told as it goes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/archive_pipe.h"
#include "download/tools/rate_floor.h"
#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

enum class FileKind {
    Data,     // an archive: mode 0644 before the umask
    Program,  // a tool to run: mode 0755
};

enum class ChecksumFile {
    List,      // sha256sum lines for a whole release; the one naming asset_name counts
    SoleHash,  // a file beside the asset holding only its hash (see find_sole_checksum)
};

// Why a file is fetched, which the progress line and the messages say.
enum class DownloadPurpose {
    FirstInstall,  // the tool is missing: the job cannot run before it is in place
    Update,        // a newer release of a tool that is there
    Repair,        // the tool's files are damaged (quarantined, changed): it is installed again
};

// The line a download of this purpose begins with, and whose words come before its figures.
Detail purpose_detail(DownloadPurpose purpose);

// Every request, of a list or of a file, is given up below the request's rate floor.
struct DownloadRequest {
    std::string_view tool;              // as the user reads it in messages: "YT-DLP"
    std::string url;                    // https only, also after redirects
    std::filesystem::path destination;  // replaced only by a complete, verified file
    Stage stage = Stage::InstallYtdlp;  // the headline while it runs
    std::string checksum_list_url;      // where the asset's SHA-256 is published
    std::string asset_name;             // the file's name in a List, matched exactly
    FileKind kind = FileKind::Data;
    std::filesystem::path ca_file;  // empty: the system's certificate bundle
    ChecksumFile checksum_file = ChecksumFile::List;
    std::optional<std::string> expected_sha256{};  // already known: the list is not fetched again
    // The most the file may hold: a body that says it is longer, or that goes on past it, is
    // given up at once. Nothing is accepted while it is 0.
    std::uint64_t max_bytes = 0;
    DownloadPurpose purpose = DownloadPurpose::FirstInstall;
    // Where the body also goes as it arrives, for an archive unpacked meanwhile; nothing that
    // comes out of it counts before download_file returns a success.
    ArchivePipe* stream = nullptr;
    RateFloor floor = TRANSFER_FLOOR;  // the source's (see ToolSource)
};

// Worker thread. The SHA-256 the request's checksum file gives for its asset, as 64 lower-case
// hex digits. Tells `progress` nothing but asks it about a cancel while it waits. Errors: a cancel,
// "PAS DE CONNEXION INTERNET" (for a first install: "· <TOOL> N'EST PAS ENCORE INSTALLÉ"),
// "Connexion impossible (...)", "Téléchargement coupé (...)", "Réponse compressée refusée
// (...)", the slow connection's message naming the tool, or a checksum message naming the
// list (missing, too long) or the asset (no hash for it).
Result<std::string> fetch_expected_sha256(const DownloadRequest& request, ToolProgress& progress);

// Where download_file writes until the file is complete: `destination` with its extension
// replaced by "part".
std::filesystem::path partial_path(const std::filesystem::path& destination);

// Worker thread. Begins the request's step, fetches the checksum list (unless the hash is known),
// then streams the file into the destination with its extension replaced by "part", hashing it on
// the way, and moves it into place only when it is complete and its SHA-256 matches the list. The
// bytes go to `progress` after every piece; a cancel is seen before every piece and, while the
// connection stalls, about once a second.
//
// Errors are the job's Failure messages: a cancel, fetch_expected_sha256's no-connection
// message, "Connexion impossible (...)",
// "Téléchargement coupé (...)", "Réponse compressée refusée (...)", "Fichier trop gros (...)",
// the slow connection's message naming the tool, a checksum message, or the operating system's text
// for a local file. Whatever the failure, the .part is gone when it returns and the destination is
// as it was.
Status download_file(const DownloadRequest& request, ToolProgress& progress);

}  // namespace zv::tools
