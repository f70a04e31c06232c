#include "download/tools/file_download.h"

#include <gtest/gtest.h>

#include "tools/download_file_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::some_bytes;

// A length too long for a number frames nothing: the body lasts until the server closes the
// connection. Under Wine, Schannel reports such an end as a failed receive, even after the
// server's TLS close, so this runs on Linux only.
TEST_F(DownloadFile, StoresABodyThatEndsWithTheConnection) {
    const std::string body = some_bytes(700 * 1024);
    publish("tool", body);
    Status result = download_file(request("/files/tool?length=99999999999999999999999"), job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(destination()), body);
    EXPECT_EQ(job_.snapshot().progress, 0.0f) << "no total size";
}

// The system's bundle does not know the test authority.
TEST_F(DownloadFile, RefusesAnAuthorityNobodyGave) {
    publish("tool", "data");
    DownloadRequest what = request("/files/tool");
    what.ca_file.clear();
    Status result = download_file(what, job_);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().starts_with("Connexion impossible (SSL")) << result.error();
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

TEST_F(DownloadFile, ReportsLocalFileErrorsInTheSystemsWords) {
    publish("tool", some_bytes(400 * 1024));
    DownloadRequest no_folder = request("/files/tool");
    no_folder.destination = out_ / "missing/tool";
    Status not_created = download_file(no_folder, job_);
    ASSERT_FALSE(not_created.ok());
    EXPECT_EQ(not_created.error(), "No such file or directory");

    fs::create_symlink("/dev/full", part());  // every write to it fails
    Status not_written = download_file(request("/files/tool"), job_);
    ASSERT_FALSE(not_written.ok());
    EXPECT_EQ(not_written.error(), "No space left on device");
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_FALSE(fs::is_symlink(part()));

    fs::create_directories(destination() / "in the way");
    Status not_moved = download_file(request("/files/tool"), job_);
    ASSERT_FALSE(not_moved.ok());
    EXPECT_EQ(not_moved.error(), "Is a directory");
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadFile, InstallsProgramsRunnable) {
    publish("tool", "#!/bin/sh\n");
    DownloadRequest what = request("/files/tool");
    what.kind = FileKind::Program;
    Status result = download_file(what, job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(fs::status(destination()).permissions(), fs::perms(0755));
}

}  // namespace
}  // namespace zv::tools
