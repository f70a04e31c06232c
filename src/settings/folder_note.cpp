/*
 * Turns the reason a saved folder can't be used into one line of display text. Each reason with
 * its own wording returns from inside the switch, and a folder that is simply missing falls
 * through to the general note.
 */
#include "settings/folder_note.h"

namespace zv::settings {
namespace {

std::string quoted(const std::string& name) {
    return "\u00AB " + name + " \u00BB";
}

}  // namespace

std::string folder_note(const platform::UnusableFolder& unusable) {
    using Why = platform::UnusableFolder::Why;
    switch (unusable.why) {
        case Why::MissingDrive:
            return "LECTEUR " + unusable.name + " ABSENT";
        case Why::ReservedName:
            return quoted(unusable.name) + " : NOM R\u00C9SERV\u00C9 DE WINDOWS";
        case Why::TrailingDotOrSpace:
            return quoted(unusable.name) + " : POINT OU ESPACE FINAL";
        case Why::Missing:
            break;
    }
    // Without this case an empty name would show as a pair of empty quotation marks.
    if (unusable.name.empty())
        return "DOSSIER ENREGISTR\u00C9 INTROUVABLE";
    return "DOSSIER ENREGISTR\u00C9 " + quoted(unusable.name) + " INTROUVABLE";
}

}  // namespace zv::settings
