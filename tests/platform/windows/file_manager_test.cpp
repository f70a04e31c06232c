/*
 * Checks the file URIs made from Windows drive and network share paths.
 */
#include "platform/file_manager.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(FileUri, EncodesWindowsPathsWithTheDrivesColon) {
    struct Case {
        const wchar_t* path;
        const char* uri;
    };
    // Escapes are per UTF-8 byte, so "é" gives %C3%A9. A share's server takes the host's place,
    // hence two slashes rather than three.
    const Case cases[] = {
        {L"C:\\", "file:///C:/"},
        {L"C:\\Mes vidéos\\été #1 100%.mp3",
         "file:///C:/Mes%20vid%C3%A9os/%C3%A9t%C3%A9%20%231%20100%25.mp3"},
        {L"D:\\a,b;c\\日本", "file:///D:/a%2Cb%3Bc/%E6%97%A5%E6%9C%AC"},
        {L"\\\\server\\share\\x y", "file://server/share/x%20y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_uri(c.path), c.uri) << c.uri;
}

}  // namespace
}  // namespace zv::platform
