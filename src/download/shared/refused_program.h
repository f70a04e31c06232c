#pragma once
// What the user reads when the system refused to start one of the tools: an antivirus that
// found a threat in it (or removed it as one), the system's application control, or a tool that
// vanished since it was put in place, as a quarantine makes it vanish.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.h"

namespace zv::job {

// Any thread. For the failed start of `program` (its error as ChildProcess::start gave it):
// "BLOQUÉ PAR L'ANTIVIRUS · YT-DLP.EXE", "BLOQUÉ PAR LE CONTRÔLE DES APPLICATIONS DE WINDOWS ·
// YT-DLP.EXE", or "YT-DLP.EXE A DISPARU · VÉRIFIEZ LA QUARANTAINE DE L'ANTIVIRUS" for a program
// that is not there (every caller found it in place moments before), the file's name in
// capitals; nothing for any other failure.
std::optional<std::string> refused_program_message(const Error& start_failure,
                                                   const std::filesystem::path& program);

// Any thread. "YT-DLP.EXE A DISPARU · VÉRIFIEZ LA QUARANTAINE DE L'ANTIVIRUS" for `program`.
std::string vanished_program_message(const std::filesystem::path& program);

}  // namespace zv::job
