/*
 * Checks how a finished download is shown to the user: the file manager is asked over D-Bus to
 * select the file, and failing that the folder is opened with xdg-open. Fake programs record their
 * arguments, so the tests see which helpers ran and with what. Most tests use
 * show_result_and_wait, whose helpers have ended when it returns. The last two use show_result,
 * which works on its own thread, so they poll for its effects.
 */
#include "platform/file_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_tool.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using test::recorded_arguments;

TEST(FileUri, EncodesEveryByteButUnreservedCharactersAndSlashes) {
    struct Case {
        const char* path;
        const char* uri;
    };
    // Encoding goes byte by byte: é is C3 A9 in UTF-8 and becomes %C3%A9, and a literal % becomes
    // %25. The byte FF checks that a negative char does not spoil the hex digits.
    const Case cases[] = {
        {"/", "file:///"},
        {"/A-Z_a.z~09/x", "file:///A-Z_a.z~09/x"},
        {"/Mes vidéos/été 2026 #1 100%.mp3",
         "file:///Mes%20vid%C3%A9os/%C3%A9t%C3%A9%202026%20%231%20100%25.mp3"},
        {"/it's \"q\"\\n", "file:///it%27s%20%22q%22%5Cn"},
        {"/a,b;c=d&e+f?g[h]@i:j!k*l(m)$",
         "file:///a%2Cb%3Bc%3Dd%26e%2Bf%3Fg%5Bh%5D%40i%3Aj%21k%2Al%28m%29%24"},
        {"/\x01\x7f\xff", "file:///%01%7F%FF"},
        {"/日本", "file:///%E6%97%A5%E6%9C%AC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_uri(c.path), c.uri) << c.path;
}

// Stand-ins for the helper programs in a folder that is all of PATH, so the real ones are never
// reached. Each records its arguments in "<name>.args" beside the output.
class ShowResult : public ::testing::Test {
  protected:
    ShowResult() {
        fs::create_directories(fakes());
        fs::create_directories(output());
        env_.set("PATH", fakes().string());
    }
    fs::path fakes() const { return root_ / "bin"; }
    fs::path output() const { return root_ / "Mes vidéos"; }
    fs::path record(const std::string& program) const { return root_ / (program + ".args"); }
    // Only programs given a fake exist on PATH, so leaving one out is how a test makes it missing.
    void fake(const std::string& program, int exit_code = 0, const test::StandIn& then = {}) {
        test::write_recording_fake(fakes() / program, record(program), exit_code, then);
    }
    // nullopt means the program never ran, which differs from a run without arguments.
    std::optional<Arguments> arguments(const std::string& program) const {
        return recorded_arguments(record(program));
    }
    fs::path downloaded() const {
        const fs::path file = output() / "été 2026 #1 100%.mp3";
        test::write_file(file, "ID3");
        return file;
    }
    static std::string encoded(const fs::path& file) { return file_uri(file); }
    // gdbus parses the last two arguments as GVariant text: an array with one string, then an
    // empty string. A quote in the URI would end that string early, which the %27 encoding
    // prevents.
    static Arguments show_items_by_gdbus(const std::string& uri) {
        return {"call",
                "--session",
                "--dest",
                "org.freedesktop.FileManager1",
                "--object-path",
                "/org/freedesktop/FileManager1",
                "--method",
                "org.freedesktop.FileManager1.ShowItems",
                "['" + uri + "']",
                "''"};
    }

    test::TempDir root_;
    // Declared after root_, so it is destroyed first, while the folder that PATH names still
    // exists.
    test::ScopedEnv env_;
};

TEST_F(ShowResult, AsksTheFileManagerToSelectAnExistingFile) {
    fake("gdbus");
    fake("dbus-send");
    fake("xdg-open");
    const fs::path file = downloaded();
    EXPECT_TRUE(show_result_and_wait(file, output()));

    // Spelled out by hand rather than built with file_uri, so that the encoding is checked too.
    // The temporary folder's own path is added as it is, so it must need no encoding.
    const std::string uri = "file://" + root_.path().string() +
                            "/Mes%20vid%C3%A9os/%C3%A9t%C3%A9%202026%20%231%20100%25.mp3";
    EXPECT_EQ(encoded(file), uri);
    EXPECT_EQ(arguments("gdbus"), show_items_by_gdbus(uri));
    EXPECT_EQ(arguments("dbus-send"), std::nullopt);
    EXPECT_EQ(arguments("xdg-open"), std::nullopt);
}

TEST_F(ShowResult, UsesDbusSendWhenGdbusIsMissing) {
    fake("dbus-send");
    fake("xdg-open");
    const fs::path file = downloaded();
    show_result_and_wait(file, output());

    // dbus-send splits array items at commas, so the URI must carry a comma as %2C to stay one
    // item.
    EXPECT_EQ(arguments("dbus-send"),
              (Arguments{"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                         "--type=method_call", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1.ShowItems", "array:string:" + encoded(file),
                         "string:"}));
    EXPECT_EQ(arguments("xdg-open"), std::nullopt);
}

TEST_F(ShowResult, OpensTheFolderWhenTheFileCannotBeShown) {
    enum class Target { Nothing, Existing, Gone, Folder };
    struct Case {
        const char* name;
        Target target;
        std::vector<std::pair<std::string, int>> programs;  // fake and its exit code
        std::vector<std::string> expected_to_run;
        bool shown = true;  // what show_result_and_wait says
    };
    // Without an existing regular file the D-Bus client is not tried, even where it would succeed.
    // With one, a client that fails or is missing leads on to the opener, and the result is false
    // only when that fails or is missing as well.
    const Case cases[] = {
        {"no path", Target::Nothing, {{"gdbus", 0}, {"xdg-open", 0}}, {"xdg-open"}},
        {"file gone", Target::Gone, {{"gdbus", 0}, {"xdg-open", 0}}, {"xdg-open"}},
        {"not a regular file", Target::Folder, {{"gdbus", 0}, {"xdg-open", 0}}, {"xdg-open"}},
        {"gdbus fails", Target::Existing, {{"gdbus", 1}, {"xdg-open", 0}}, {"gdbus", "xdg-open"}},
        {"dbus-send fails",
         Target::Existing,
         {{"dbus-send", 1}, {"xdg-open", 0}},
         {"dbus-send", "xdg-open"}},
        {"no D-Bus client", Target::Existing, {{"xdg-open", 0}}, {"xdg-open"}},
        {"nothing works", Target::Existing, {{"gdbus", 1}, {"xdg-open", 1}}, {"gdbus", "xdg-open"},
         false},
        {"no opener", Target::Nothing, {{"gdbus", 0}}, {}, false},
        {"neither client nor opener", Target::Existing, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fakes and records from the case before must go: an old fake would still be found on
        // PATH, and an old record would pass for a run.
        fs::remove_all(fakes());
        for (const char* program : {"gdbus", "dbus-send", "xdg-open"})
            fs::remove(record(program));
        for (const auto& [program, code] : c.programs)
            fake(program, code);

        std::optional<fs::path> file;
        switch (c.target) {
            case Target::Nothing:
                break;
            case Target::Existing:
                file = downloaded();
                break;
            case Target::Gone:
                file = downloaded();
                // The path is still passed on, so this differs from Nothing: the file has to be
                // looked for on disk.
                fs::remove(*file);
                break;
            case Target::Folder:
                // Named like a song, so only a check of its type can tell it from a file.
                file = output() / "a folder.mp3";
                fs::create_directories(*file);
                break;
        }
        EXPECT_EQ(show_result_and_wait(file, output()), c.shown);

        bool opener_ran = false;
        for (const char* program : {"gdbus", "dbus-send", "xdg-open"}) {
            const bool expected = std::find(c.expected_to_run.begin(), c.expected_to_run.end(),
                                            program) != c.expected_to_run.end();
            EXPECT_EQ(arguments(program).has_value(), expected) << program;
            opener_ran |= expected && std::string_view(program) == "xdg-open";
        }
        // Whichever way the opener is reached, it gets the folder and not the file.
        if (opener_ran)
            EXPECT_EQ(arguments("xdg-open"), Arguments{output().string()});
    }
}

TEST_F(ShowResult, GivesTheOpenerAnAbsoluteFolderThatCannotPassForAnOption) {
    fake("xdg-open");
    fs::create_directories(root_ / "-n");
    // The working directory belongs to the whole process, so it is put back before anything is
    // checked.
    const fs::path old_cwd = fs::current_path();
    fs::current_path(root_.path());
    show_result_and_wait(std::nullopt, "-n");
    fs::current_path(old_cwd);
    // A bare "-n" would read as an option; the absolute path starts with a slash.
    EXPECT_EQ(arguments("xdg-open"), Arguments{(root_ / "-n").string()});
}

// The first helper waits until the test has seen show_result return, which it could not do if
// the call waited for the helper; after it has failed the same thread runs the opener.
TEST_F(ShowResult, ReturnsAtOnceAndRunsTheHelpersOnItsOwnThread) {
    const fs::path go = root_ / "go";
    const fs::path verdict = root_ / "verdict";
    // Exit code 1 makes the thread go on to xdg-open, whose record then shows that gdbus has
    // ended.
    fake("gdbus", 1, test::StandIn().wait_for(go, verdict));
    fake("xdg-open");

    show_result(downloaded(), output());
    // Written only once show_result has returned. Had the call waited for gdbus, the helper would
    // never have been released.
    test::write_file(go, "");
    ASSERT_TRUE(test::eventually([&] { return arguments("xdg-open").has_value(); }));
    EXPECT_EQ(test::read_file(verdict), "released\n");
    // Ten is the length of the full ShowItems call in show_items_by_gdbus.
    EXPECT_EQ(arguments("gdbus").value_or(Arguments{}).size(), 10u);
    EXPECT_EQ(arguments("xdg-open"), Arguments{output().string()});
}

// Once its thread has tried everything and nothing showed the folder, it says so, after the
// opener has ended.
TEST_F(ShowResult, SaysOnItsThreadWhenNothingShowsTheFolder) {
    fake("xdg-open", 3);
    // The callback runs on another thread and may come after a failed test has returned, so it
    // shares ownership of the counter instead of referring to a local.
    const auto unshown = std::make_shared<std::atomic<int>>(0);
    show_result(std::nullopt, output(), [unshown] { ++*unshown; });
    // Once the count is 1 the opener has ended, so its record can be read without polling.
    ASSERT_TRUE(test::eventually([&] { return unshown->load() == 1; }));
    EXPECT_EQ(arguments("xdg-open"), Arguments{output().string()});
}

}  // namespace
}  // namespace zv::platform
