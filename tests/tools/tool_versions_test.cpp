#include "download/tools/tool_versions.h"

#include <gtest/gtest.h>

namespace zv::tools {
namespace {

TEST(ToolVersions, TheVersionIsTheFirstWordAfterTheToolsName) {
    const struct {
        const char* answer;
        const char* prefix;
        const char* version;
    } cases[] = {
        {"2025.10.22\n", "", "2025.10.22"},
        {"  2023.03.04.1 \r\n", "", "2023.03.04.1"},
        {"ffmpeg version 7.1.1-1+b1 Copyright (c) 2000-2025\nbuilt with gcc", "ffmpeg version ",
         "7.1.1-1+b1"},
        {"deno 2.1.4 (stable, release, x86_64-unknown-linux-gnu)\nv8 13.0", "deno ", "2.1.4"},
        {"Traceback (most recent call last):", "ffmpeg version ", "?"},
        {"", "", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(version_in_answer(c.answer, c.prefix), c.version) << c.answer;
}

}  // namespace
}  // namespace zv::tools
