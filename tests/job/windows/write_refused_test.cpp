// On Windows a refused write is most often Windows Security's controlled folder access, which
// refuses a program it does not know whatever the folder's rights say: the message points there.
#include <gtest/gtest.h>

#include "download/job/error_classifier.h"

namespace zv::job {
namespace {

TEST(WriteRefused, PointsToControlledFolderAccess) {
    EXPECT_EQ(classify_error("ERROR: unable to open for writing: [WinError 5] Access is denied: "
                             "'C:\\Users\\u\\Videos\\a.part'"),
              "ÉCRITURE REFUSÉE \u00B7 VÉRIFIEZ L'ACCÈS CONTRÔLÉ AUX DOSSIERS");
}

}  // namespace
}  // namespace zv::job
