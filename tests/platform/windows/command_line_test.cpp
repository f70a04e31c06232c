#include "platform/windows/command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/windows/wide_text.h"
#include "support/child_output.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

using windows::utf8_from_wide;
using windows::wide_from_utf8;

// Arguments that a careless quoting gets wrong, in UTF-8 as the program holds them.
const std::vector<std::string> kHardArguments = {
    "plain",
    "",
    "two words",
    "  ",
    "tab\there",
    "line\nfeed",
    "say \"hi\"",
    "\"",
    "\"\"",
    "a\\b\\c",
    "C:\\Program Files\\",
    "trailing\\\\",
    "back\\\"quote",
    "back\\\\\"quotes",
    "\\\\server\\share\\",
    "-P",
    "temp:C:\\Users\\Zoé\\AppData\\Local\\ZovezaVorarovero\\tmp",
    "%(title).150B.%(ext)s",
    "été 日本 \xF0\x9F\x8E\xB5",
    "^&|<>()%!",
};

std::vector<std::wstring> wide_all(const std::vector<std::string>& texts) {
    std::vector<std::wstring> wide;
    for (const std::string& text : texts)
        wide.push_back(wide_from_utf8(text));
    return wide;
}

// What the C runtime's parser makes of a command line.
std::vector<std::wstring> parsed(const std::wstring& line) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
    // Copied before LocalFree, which releases the array and its strings together.
    std::vector<std::wstring> arguments(argv, argv + count);
    LocalFree(argv);
    return arguments;
}

TEST(CommandLine, EveryArgumentSurvivesTheRuntimesParser) {
    const std::wstring program = L"C:\\Program Files\\Zoé tools\\yt-dlp.exe";
    // Each argument goes alone first, so that a failure names it; all of them in one line then
    // show that none spills into its neighbour.
    for (const std::string& argument : kHardArguments) {
        const std::vector<std::wstring> one = {wide_from_utf8(argument)};
        const std::vector<std::wstring> expected = {program, one.front()};
        EXPECT_EQ(parsed(windows::command_line(program, one)), expected) << argument;
    }
    std::vector<std::wstring> all = wide_all(kHardArguments);
    std::vector<std::wstring> expected = {program};
    expected.insert(expected.end(), all.begin(), all.end());
    EXPECT_EQ(parsed(windows::command_line(program, all)), expected);
}

TEST(CommandLine, PlainArgumentsStayUnquoted) {
    // The program's path is quoted even without a space, while an argument is left bare when
    // nothing in it needs quotes; a backslash by itself does not.
    EXPECT_EQ(windows::command_line(L"C:\\t.exe", {L"--newline", L"a\\b", L"x=y"}),
              L"\"C:\\t.exe\" --newline a\\b x=y");
}

// Splits the stand-in's answer at its NUL bytes.
std::vector<std::string> fields(const std::string& text) {
    // Each field ends with a NUL, so "a\0\0b\0" gives "a", "" and "b"; empty arguments are kept,
    // and text after the last NUL is dropped.
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

std::string output_of(const Command& command) {
    auto child = ChildProcess::start(command);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    // The empty text returned here then fails the caller's comparison as well.
    if (!child.ok())
        return {};
    FileDescriptor err = child.value().take_stderr();
    std::string out = test::read_all(child.value().take_stdout());
    (void)test::read_all(err);
    auto code = child.value().wait();
    EXPECT_TRUE(code.ok() && code.value() == 0);
    return out;
}

TEST(ChildProcess, AChildReadsEveryArgumentAsGiven) {
    std::vector<std::string> arguments = {"args"};
    arguments.insert(arguments.end(), kHardArguments.begin(), kHardArguments.end());
    EXPECT_EQ(fields(output_of({test::stand_in(), arguments, {}})), kHardArguments);
}

TEST(ChildProcess, AdditionsReplaceInheritedVariablesWhateverTheirCase) {
    test::ScopedVariables variables;
    // Windows ignores case in variable names, so ZV_ADDED has to take the place of Zv_Added and
    // not stand beside it.
    variables.set(L"Zv_Added", L"inherited");
    const Command command{
        test::stand_in(), {"env", "ZV_ADDED"}, {{"ZV_ADDED", "ajouté é"}, {"ZV_OTHER", "x"}}};
    EXPECT_EQ(fields(output_of(command)), std::vector<std::string>{"ZV_ADDED=ajouté é"});
    // Without additions the inherited value is back, under its own spelling: the first start
    // changed only its child's environment, not this program's.
    EXPECT_EQ(fields(output_of({test::stand_in(), {"env", "zv_added"}, {}})),
              std::vector<std::string>{"Zv_Added=inherited"});
}

TEST(ChildProcess, AProgramThatIsNotThereGivesTheSystemsWords) {
    test::TestFolder folder;
    auto child = ChildProcess::start({folder / "missing.exe", {}, {}});
    ASSERT_FALSE(child.ok());
    // The words come in the system's language, so they are not compared with a fixed text.
    EXPECT_FALSE(child.error().empty());
    EXPECT_EQ(child.error().find("Windows error"), std::string::npos) << child.error();
}

}  // namespace
}  // namespace zv::platform
