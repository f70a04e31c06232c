#pragma once
// Downloads from the test HTTPS server, for the tests of download_file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "download/tools/file_download.h"
#include "support/https_server.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {

class DownloadFile : public ::testing::Test {
  protected:
    // Larger than any file the tests publish, far smaller than what an endless body brings.
    static constexpr std::uint64_t kMaxBytes = 8 * 1024 * 1024;

    DownloadFile() : server_(files_.path()) { test::clear_proxy_variables(env_); }

    // Serves `bytes` as /files/<name> and lists its SHA-256 in /SUMS.
    void publish(const std::string& name, std::string_view bytes) {
        test::write_file(files_ / "files" / name, bytes);
        sums_ += test::sha256_hex(bytes) + "  " + name + "\n";
        test::write_file(files_ / "SUMS", sums_);
    }

    DownloadRequest request(std::string_view path, std::string asset = "tool") const {
        return {"YT-DLP",
                server_.url(path),
                destination(),
                Stage::InstallYtdlp,
                server_.url("/SUMS"),
                std::move(asset),
                FileKind::Data,
                server_.client_ca_file(),
                ChecksumFile::List,
                std::nullopt,
                kMaxBytes};
    }
    std::filesystem::path destination() const { return out_ / "tool"; }
    std::filesystem::path part() const { return out_ / "tool.part"; }

    // Runs the download on a thread of its own, as the job's worker does, cancels it once
    // `ready` holds for the record, and returns its result.
    Status cancel_when(const DownloadRequest& what,
                       const std::function<bool(const job::JobState&)>& ready) {
        std::optional<Status> result;
        std::thread worker([&] { result.emplace(download_file(what, job_)); });
        const bool seen = test::eventually([&] { return ready(job_.snapshot()); });
        job_.with_lock([](job::JobState& state) { state.cancel_requested = true; });
        worker.join();
        EXPECT_TRUE(seen) << "the moment to cancel never came";
        return std::move(*result);
    }

    test::TempDir files_{"zv-files"};
    test::TempDir out_{"zv-out"};
    test::ScopedEnv env_;
    test::HttpsServer server_;
    test::ProgressJob job_;
    std::string sums_;
};

}  // namespace zv::tools
