#pragma once
// Long texts for the cases that need them: a name past a limit, a title wider than the window.
#include <string>
#include <string_view>

namespace zv::test {

// `piece` written `count` times.
inline std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

}  // namespace zv::test
