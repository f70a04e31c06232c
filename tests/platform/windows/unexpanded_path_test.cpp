#include "platform/unexpanded_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zv::platform {
namespace {

// Windows' expansion reads "$$" as '$' and "%%" as '%' and copies a quoted part as it is: each
// expected text was checked to expand back to its path with Python's ntpath.expandvars.
TEST(UnexpandedPath, DollarAndPercentAreDoubledOutsideQuotes) {
    struct Case {
        const char* path;
        const char* given;
    };
    const Case cases[] = {
        {"C:\\Users\\l\u00E9a\\Vid\u00E9os", "C:\\Users\\l\u00E9a\\Vid\u00E9os"},
        {"C:\\Users\\a$HOME\\b", "C:\\Users\\a$$HOME\\b"},
        {"C:\\x%USERPROFILE%\\y", "C:\\x%%USERPROFILE%%\\y"},
        {"C:\\$$\\%%", "C:\\$$$$\\%%%%"},
        {"C:\\${HOME}", "C:\\$${HOME}"},
        {"C:\\end$", "C:\\end$$"},
        // From a quote on, up to the next one or to the end, nothing is expanded.
        {"C:\\L'ami$HOME\\z", "C:\\L'ami$HOME\\z"},
        {"C:\\a'b'$HOME%x%\\c", "C:\\a'b'$$HOME%%x%%\\c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(unexpanded_path_text(c.path), std::optional<std::string>(c.given));
    }
    EXPECT_EQ(unexpanded_path_text("~\\x"), std::nullopt);
}

}  // namespace
}  // namespace zv::platform
