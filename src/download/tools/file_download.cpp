#include "download/tools/file_download.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

#include "download/shared/held_file_retry.h"
#include "download/shared/text_format.h"
#include "download/tools/background_writer.h"
#include "download/tools/checksum_list.h"
#include "download/tools/full_disk.h"
#include "download/tools/https_client.h"
#include "download/tools/network_failure.h"
#include "download/tools/tool_wording.h"
#include "platform/open_file.h"
#include "platform/system_failure.h"

namespace zv::tools {
namespace fs = std::filesystem;

Detail purpose_detail(DownloadPurpose purpose) {
    switch (purpose) {
        case DownloadPurpose::FirstInstall:
            break;
        case DownloadPurpose::Update:
            return Detail::Update;
        case DownloadPurpose::Repair:
            return Detail::Repair;
    }
    return Detail::FirstInstall;
}

namespace {

using Clock = std::chrono::steady_clock;

// While no data comes, the line is refreshed this often, so that its speed falls.
constexpr auto kQuietReport = std::chrono::milliseconds(500);
// A checksum list names a few dozen files; anything much longer is not one.
constexpr size_t kMaxListBytes = 1 << 20;

std::string last_segment(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    return std::string(url.substr(url.rfind('/') + 1));
}

// Collects a small text body in memory.
class TextSink final : public ResponseSink {
  public:
    explicit TextSink(const ToolProgress& progress) : progress_(progress) {}

    bool cancel_requested() noexcept override { return progress_.cancelled(); }
    bool begin(std::optional<std::uint64_t>) noexcept override { return true; }
    bool write(std::string_view piece) noexcept override {
        if (text_.size() + piece.size() > kMaxListBytes)
            return false;
        try {
            text_.append(piece);
            return true;
        } catch (...) {
            return false;
        }
    }
    const std::string& text() const { return text_; }

  private:
    const ToolProgress& progress_;
    std::string text_;
};

// Streams the body into the temporary file through a BackgroundWriter, telling its bytes.
class FileSink final : public ResponseSink {
  public:
    FileSink(fs::path path, const DownloadRequest& request, ToolProgress& progress)
        : path_(std::move(path)), request_(request), progress_(progress) {}

    bool cancel_requested() noexcept override { return progress_.cancelled(); }

    bool begin(std::optional<std::uint64_t> total) noexcept override {
        try {
            if (total && *total > request_.max_bytes)
                return refuse_size();
            auto file = platform::OpenFile::create(path_);
            if (!file) {
                error_ = file.error();
                return false;
            }
            writer_.emplace(std::move(file).value());
            total_ = total;
            started_ = true;
            return true;
        } catch (...) {
            return false;
        }
    }

    bool write(std::string_view piece) noexcept override {
        try {
            // Checked before the piece goes to disk: what lies there never passes the limit.
            if (piece.size() > request_.max_bytes - done_)
                return refuse_size();
            if (!writer_->append(piece))
                return false;
            if (request_.stream != nullptr && !request_.stream->push(piece))
                return false;
            done_ += piece.size();
            report_progress();
            return true;
        } catch (...) {
            return false;
        }
    }

    // A stalled connection writes nothing; the speed shown must still fall.
    void waiting() noexcept override {
        try {
            if (started_ && Clock::now() - reported_at_ >= kQuietReport)
                report_progress();
        } catch (...) {
        }
    }

    // Writes out everything that arrived and closes the file: the SHA-256 of its data, or why
    // it could not be written. Nothing when no file was made.
    std::optional<Result<std::string>> finish() {
        if (!writer_)
            return std::nullopt;
        return writer_->finish();
    }
    void abandon() {
        if (writer_)
            writer_->abandon();
    }
    // Why the file could not be made, when it could not.
    const std::string& error() const { return error_; }

  private:
    bool refuse_size() {
        error_ = too_big_text(request_.asset_name, request_.max_bytes);
        return false;
    }

    void report_progress() {
        reported_at_ = Clock::now();
        progress_.bytes(done_, total_);
    }

    fs::path path_;
    const DownloadRequest& request_;
    ToolProgress& progress_;
    std::optional<BackgroundWriter> writer_;
    std::optional<std::uint64_t> total_;
    std::uint64_t done_ = 0;
    bool started_ = false;  // the body began
    Clock::time_point reported_at_;
    std::string error_;
};

// The message for a transfer that ended neither complete nor stopped by its sink.
Error transfer_error(const GetResult& got, const DownloadRequest& request) {
    if (got.end == GetEnd::Unreachable || got.end == GetEnd::RequestFailed ||
        got.end == GetEnd::BodyBroken) {
        if (std::optional<std::string> named = network_failure_message(got))
            return Error{std::move(*named)};
    }
    switch (got.end) {
        case GetEnd::Unreachable:
            return Error{offline_text(request.tool, purpose_detail(request.purpose))};
        case GetEnd::TooSlow:
            return Error{too_slow_text(request.tool, request.floor.bytes_per_second)};
        case GetEnd::RequestFailed:
            return Error{fault_text(Fault::ConnectionFailed, got.error)};
        case GetEnd::BodyBroken:
            return Error{fault_text(Fault::TransferCut, got.error)};
        case GetEnd::Encoded:
            return Error{fault_text(Fault::EncodedRefused, got.error)};
        case GetEnd::Complete:
        case GetEnd::SinkStopped:
        case GetEnd::Cancelled:
            break;
    }
    return cancellation();
}

}  // namespace

Result<std::string> fetch_expected_sha256(const DownloadRequest& request, ToolProgress& progress) {
    TextSink sink(progress);
    const GetResult got =
        https_get(request.checksum_list_url, request.ca_file, sink, request.floor);
    const std::string list_name = last_segment(request.checksum_list_url);
    // A release without a list cannot be verified, and a list too long is none; other statuses
    // are the server's.
    const bool no_list =
        got.end == GetEnd::SinkStopped ||
        (got.end == GetEnd::RequestFailed && (got.status == 404 || got.status == 410));
    if (no_list)
        return Error{fault_text(Fault::NoChecksums, list_name)};
    if (got.end != GetEnd::Complete)
        return transfer_error(got, request);
    if (is_web_page(sink.text()))
        return Error{std::string(WEB_PAGE_INSTEAD_OF_LIST)};
    auto hash = request.checksum_file == ChecksumFile::List
                    ? find_checksum(sink.text(), request.asset_name)
                    : find_sole_checksum(sink.text());
    if (!hash)
        return Error{fault_text(Fault::NoChecksum, request.asset_name)};
    return std::move(*hash);
}

fs::path partial_path(const fs::path& destination) {
    return fs::path(destination).replace_extension("part");
}

namespace {

// Streams the file into `part` and moves it to the destination once it matches `expected`. What
// it leaves in `part` on a failure is the caller's to remove.
Status store_verified(const DownloadRequest& request, const fs::path& part,
                      const std::string& expected, ToolProgress& progress) {
    FileSink sink(part, request, progress);
    const GetResult got = https_get(request.url, request.ca_file, sink, request.floor);
    if (got.end == GetEnd::SinkStopped) {
        // A failed write tells why once the writer is through; otherwise the sink knows.
        if (std::optional<Result<std::string>> written = sink.finish(); written && !written->ok())
            return write_failure(written->error(), part);
        if (!sink.error().empty())
            return write_failure(sink.error(), part);
        return Error{std::make_error_code(std::errc::not_enough_memory).message()};
    }
    if (got.end != GetEnd::Complete) {
        sink.abandon();
        return transfer_error(got, request);
    }
    const std::optional<Result<std::string>> written = sink.finish();
    if (!written)
        return write_failure(sink.error(), part);
    if (!written->ok())
        return write_failure(written->error(), part);
    // Nothing unverified reaches the destination.
    if (written->value() != expected)
        return Error{fault_text(Fault::BadChecksum, request.asset_name)};
    std::error_code error;
    if (request.kind == FileKind::Program) {
        using fs::perms;
        fs::permissions(part,
                        perms::owner_all | perms::group_read | perms::group_exec |
                            perms::others_read | perms::others_exec,
                        error);
        if (error)
            return Error{error.message()};
    }
    // A program just written is what an antivirus scans first.
    if (const std::error_code held = job::rename_when_released(part, request.destination))
        return Error{platform::system_words(held), held};
    return Ok{};
}

}  // namespace

Status download_file(const DownloadRequest& request, ToolProgress& progress) {
    progress.step({request.stage, purpose_detail(request.purpose), Measure::Bytes});
    auto expected = request.expected_sha256 ? Result<std::string>(*request.expected_sha256)
                                            : fetch_expected_sha256(request, progress);
    if (!expected)
        return expected.failure();
    const fs::path part = partial_path(request.destination);
    Status stored = store_verified(request, part, expected.value(), progress);
    // A partial file is never resumed, so none is kept: a full disk or a bad body leaves no trace.
    if (!stored) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
    return stored;
}

}  // namespace zv::tools
