#pragma once
// One tool file fetched over HTTPS into place, with its progress in the job's record.
#include <filesystem>
#include <string>
#include <string_view>

#include "download/job/shared_job.h"
#include "platform/result.h"

namespace zv::tools {

enum class FileKind {
    Data,     // an archive: mode 0644 before the umask
    Program,  // a tool to run: mode 0755
};

struct DownloadRequest {
    std::string url;                    // https only, also after redirects
    std::filesystem::path destination;  // replaced only by a complete, verified file
    std::string_view stage;             // the headline while it runs
    std::string checksum_list_url;      // the release's SHA-256 list, as sha256sum writes it
    std::string asset_name;             // the file's name in that list, matched exactly
    FileKind kind = FileKind::Data;
    std::filesystem::path ca_file;  // empty: the system's certificate bundle
};

// Worker thread. Sets the stage, fetches the checksum list, then streams the file into the
// destination with its extension replaced by "part", hashing it on the way, and moves it into
// place only when it is complete and its SHA-256 matches the list. Progress goes into `job`
// after every piece; a cancel is seen before every piece and, while the connection stalls,
// about once a second.
//
// Errors are the job's Failure messages: CANCEL_MARKER (the .part deleted), "Connexion
// impossible (...)" (no .part made), "Téléchargement coupé (...)" (the .part kept), a checksum
// message (nothing kept), or the operating system's text for a local file.
Status download_file(const DownloadRequest& request, job::SharedJob& job);

}  // namespace zv::tools
