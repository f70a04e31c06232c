#pragma once
// The one-line command of a Windows process, written so that the C runtime's parser
// (CommandLineToArgvW and every program built with a Microsoft or MinGW runtime) gives back
// exactly the program and the arguments it was made from. Pure; any thread.
#include <string>
#include <string_view>
#include <vector>

namespace zv::platform::windows {

// The program name goes first in double quotes (the parser reads it without escapes, and a
// Windows file name holds no double quote). Each argument follows after one space: as it is
// when it is not empty and holds no blank or double quote; else in double quotes, with every
// double quote escaped by a backslash and the backslashes before a double quote (or before the
// closing one) doubled.
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

}  // namespace zv::platform::windows
