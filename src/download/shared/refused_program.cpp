#include "download/shared/refused_program.h"

#include "platform/path_text.h"
#include "platform/system_failure.h"

namespace zv::job {
namespace {

// ASCII letters only: the tools' own names are ASCII, and a user's letters stay as they are.
std::string in_capitals(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::string vanished_program_message(const std::filesystem::path& program) {
    return in_capitals(platform::path_text(program.filename())) +
           " A DISPARU \u00B7 V\u00C9RIFIEZ LA QUARANTAINE DE L'ANTIVIRUS";
}

std::optional<std::string> refused_program_message(const Error& start_failure,
                                                   const std::filesystem::path& program) {
    const std::string name = in_capitals(platform::path_text(program.filename()));
    switch (platform::system_failure(start_failure.code)) {
        case platform::SystemFailure::VirusFound:
            return "BLOQU\u00C9 PAR L'ANTIVIRUS \u00B7 " + name;
        case platform::SystemFailure::PolicyBlocked:
            return "BLOQU\u00C9 PAR LE CONTR\u00D4LE DES APPLICATIONS DE WINDOWS \u00B7 " + name;
        case platform::SystemFailure::NotFound: {
            // A program still there lacks something else (a script's interpreter).
            std::error_code error;
            if (std::filesystem::exists(program, error) || error)
                return std::nullopt;
            return vanished_program_message(program);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace zv::job
