/*
 * Checks the exact French capitals that folder_note gives for four reasons a folder is unusable,
 * with one table of cases run through a single comparison.
 */
#include "settings/folder_note.h"

#include <gtest/gtest.h>

namespace zv::settings {
namespace {

using Why = platform::UnusableFolder::Why;

TEST(FolderNote, SaysWhyInTheFolderLinesCapitals) {
    struct Case {
        platform::UnusableFolder unusable;
        const char* note;
    };
    // A name between guillemets keeps its own case; when it is empty, the guillemets go too.
    const Case cases[] = {
        {{Why::MissingDrive, "D:"}, "LECTEUR D: ABSENT"},
        {{Why::ReservedName, "con.txt"},
         "\u00AB con.txt \u00BB : NOM R\u00C9SERV\u00C9 DE WINDOWS"},
        {{Why::TrailingDotOrSpace, "Musique."}, "\u00AB Musique. \u00BB : POINT OU ESPACE FINAL"},
        {{Why::Missing, "Vid\u00E9os"},
         "DOSSIER ENREGISTR\u00C9 \u00AB Vid\u00E9os \u00BB INTROUVABLE"},
        {{Why::Missing, ""}, "DOSSIER ENREGISTR\u00C9 INTROUVABLE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folder_note(c.unusable), c.note) << c.unusable.name;
}

}  // namespace
}  // namespace zv::settings
