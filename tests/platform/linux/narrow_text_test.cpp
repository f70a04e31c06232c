// On Linux the libraries' texts are UTF-8 or ASCII: they stay as they are, and a byte that is no
// UTF-8 is shown as a replacement character, never passed on to the screen.
#include "platform/narrow_text.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(NarrowText, Utf8StaysAndOtherBytesAreReplaced) {
    EXPECT_EQ(utf8_from_system_text("Acc\u00E8s refus\u00E9."), "Acc\u00E8s refus\u00E9.");
    EXPECT_EQ(utf8_from_system_text("Could not resolve host: localhost"),
              "Could not resolve host: localhost");
    EXPECT_EQ(utf8_from_system_text("Acc\xE8s"), "Acc\uFFFDs");
}

}  // namespace
}  // namespace zv::platform
