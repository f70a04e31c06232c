// libcurl's error buffer holds the system's own words in its narrow encoding: on a French
// Windows whose programs do not run in UTF-8, "Accès refusé" arrives as Windows-1252 bytes and
// is shown as the user reads it.
#include "platform/narrow_text.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(NarrowText, TheSystemsCodePageBecomesUtf8) {
    EXPECT_EQ(utf8_from_system_text("Acc\xE8s refus\xE9."), "Acc\u00E8s refus\u00E9.");
    EXPECT_EQ(utf8_from_system_text("Acc\u00E8s refus\u00E9."), "Acc\u00E8s refus\u00E9.")
        << "UTF-8 stays as it is";
    EXPECT_EQ(utf8_from_system_text("Could not resolve host: localhost"),
              "Could not resolve host: localhost");
    EXPECT_EQ(utf8_from_system_text(""), "");
}

}  // namespace
}  // namespace zv::platform
