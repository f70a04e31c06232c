// On Windows the system's numbers are Windows error codes, whose words come in the language of
// the user's Windows ("Accès refusé." on a French one): the table of the codes the program acts
// on, and real sharing violations from a file held open without sharing, as an antivirus holds a
// new program while it scans it, through both of the program's renames.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_placement.h"
#include "platform/system_failure.h"
#include "platform/windows/system_error_text.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

TEST(NativeFailure, WindowsErrorCodes) {
    struct Case {
        unsigned long code;
        SystemFailure failure;
        bool held;
    };
    const Case cases[] = {
        {ERROR_ACCESS_DENIED, SystemFailure::AccessDenied, true},
        {ERROR_WRITE_PROTECT, SystemFailure::AccessDenied, false},
        {ERROR_SHARING_VIOLATION, SystemFailure::InUse, true},
        {ERROR_LOCK_VIOLATION, SystemFailure::InUse, true},
        {ERROR_USER_MAPPED_FILE, SystemFailure::InUse, false},
        {ERROR_FILENAME_EXCED_RANGE, SystemFailure::NameTooLong, false},
        {ERROR_DISK_FULL, SystemFailure::DiskFull, false},
        {ERROR_HANDLE_DISK_FULL, SystemFailure::DiskFull, false},
        {ERROR_ALREADY_EXISTS, SystemFailure::AlreadyExists, false},
        {ERROR_FILE_EXISTS, SystemFailure::AlreadyExists, false},
        {ERROR_FILE_NOT_FOUND, SystemFailure::NotFound, false},
        {ERROR_PATH_NOT_FOUND, SystemFailure::NotFound, false},
        {ERROR_INVALID_NAME, SystemFailure::NameRefused, false},
        {225, SystemFailure::VirusFound, false},      // ERROR_VIRUS_INFECTED
        {226, SystemFailure::VirusFound, false},      // ERROR_VIRUS_DELETED
        {4551, SystemFailure::PolicyBlocked, false},  // App Control's refusal
        {ERROR_GEN_FAILURE, SystemFailure::Other, false},
    };
    for (const Case& c : cases) {
        // As the platform layer hands it on: the system's words (in any language) and the code.
        const Error error = windows::system_error(c.code);
        EXPECT_EQ(system_failure(error.code), c.failure) << c.code << ": " << error.message;
        EXPECT_EQ(may_be_held_for_a_moment(error.code), c.held) << c.code;
        EXPECT_EQ(system_words(error.code), error.message)
            << "the system's words, not the library's";
    }
    // Under a French Windows (the French run of these tests) the words are French, and only the
    // number told the causes apart above.
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_FRENCH) {
        EXPECT_EQ(
            windows::system_error(ERROR_ACCESS_DENIED).message.rfind("Acc\u00E8s refus\u00E9", 0),
            0u)
            << windows::system_error(ERROR_ACCESS_DENIED).message;
    }
    // The C runtime's calls turn a sharing violation into EACCES.
    EXPECT_TRUE(may_be_held_for_a_moment(std::make_error_code(std::errc::permission_denied)));
}

// A file opened without any sharing, as a scanner opens a new one.
class UnsharedFile {
  public:
    explicit UnsharedFile(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    UnsharedFile(const UnsharedFile&) = delete;
    UnsharedFile& operator=(const UnsharedFile&) = delete;
    ~UnsharedFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

TEST(NativeFailure, AHeldFileIsASharingViolationByItsCode) {
    const test::TempDir dir{"zv-held"};
    test::write_file(dir / "yt-dlp.exe", "program");
    {
        const UnsharedFile held(dir / "yt-dlp.exe");
        ASSERT_TRUE(held.open());

        const Renaming renamed = rename_without_replacing(dir / "yt-dlp.exe", dir / "moved.exe");
        ASSERT_EQ(renamed.result, RenameResult::Failed);
        EXPECT_EQ(system_failure(renamed.code), SystemFailure::InUse) << renamed.error;
        EXPECT_TRUE(may_be_held_for_a_moment(renamed.code)) << renamed.error;

        // The rename the tool installation uses, where the C++ library's own would say only
        // EIO ("Input/output error").
        const std::error_code replacing = rename_replacing(dir / "yt-dlp.exe", dir / "moved.exe");
        EXPECT_EQ(system_failure(replacing), SystemFailure::InUse) << replacing.message();
    }
    EXPECT_EQ(rename_without_replacing(dir / "yt-dlp.exe", dir / "moved.exe").result,
              RenameResult::Renamed)
        << "free again once the holder let go";
}

}  // namespace
}  // namespace zv::platform
