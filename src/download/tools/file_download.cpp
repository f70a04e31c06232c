#include "download/tools/file_download.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

#include "download/job/text_format.h"
#include "download/tools/background_writer.h"
#include "download/tools/checksum_list.h"
#include "download/tools/https_client.h"
#include "download/tools/recent_speed.h"
#include "platform/open_file.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kStartDetail = "PREMIER LANCEMENT, UNE SEULE FOIS";
// While no data comes, the line is refreshed this often, so that its speed falls.
constexpr auto kQuietReport = std::chrono::milliseconds(500);
// A checksum list names a few dozen files; anything much longer is not one.
constexpr size_t kMaxListBytes = 1 << 20;

std::string with_reason(std::string_view message, std::string_view reason) {
    return std::string(message) + " (" + std::string(reason) + ")";
}

std::string last_segment(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    return std::string(url.substr(url.rfind('/') + 1));
}

// Collects a small text body in memory.
class TextSink final : public ResponseSink {
  public:
    explicit TextSink(job::SharedJob& job) : job_(job) {}

    bool cancel_requested() noexcept override { return job::cancel_was_requested(job_); }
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
    job::SharedJob& job_;
    std::string text_;
};

// Streams the body into the temporary file through a BackgroundWriter, reporting progress.
class FileSink final : public ResponseSink {
  public:
    FileSink(fs::path path, job::SharedJob& job) : path_(std::move(path)), job_(job) {}

    bool cancel_requested() noexcept override { return job::cancel_was_requested(job_); }

    bool begin(std::optional<std::uint64_t> total) noexcept override {
        try {
            auto file = platform::OpenFile::create(path_);
            if (!file) {
                error_ = file.error();
                return false;
            }
            writer_.emplace(std::move(file).value());
            total_ = total;
            speed_.emplace(Clock::now());
            return true;
        } catch (...) {
            return false;
        }
    }

    bool write(std::string_view piece) noexcept override {
        try {
            if (!writer_->append(piece))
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
            if (speed_ && Clock::now() - reported_at_ >= kQuietReport)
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
    void report_progress() {
        reported_at_ = Clock::now();
        const double speed = speed_->update(reported_at_, done_);
        std::string detail = "PREMIER LANCEMENT · " + job::format_size(static_cast<double>(done_)) +
                             " · " + job::format_speed(speed);
        job_.with_lock([&](job::JobState& state) {
            if (total_ && *total_ > 0) {
                state.progress =
                    static_cast<float>(static_cast<double>(done_) / static_cast<double>(*total_));
            }
            state.detail = std::move(detail);
        });
    }

    fs::path path_;
    job::SharedJob& job_;
    std::optional<BackgroundWriter> writer_;
    std::optional<std::uint64_t> total_;
    std::uint64_t done_ = 0;
    std::optional<RecentSpeed> speed_;  // from the start of the body on
    Clock::time_point reported_at_;
    std::string error_;
};

}  // namespace

Result<std::string> fetch_expected_sha256(const DownloadRequest& request, job::SharedJob& job) {
    TextSink sink(job);
    const GetResult got =
        https_get(request.checksum_list_url, request.ca_file, sink, request.silence_limit);
    const std::string list_name = last_segment(request.checksum_list_url);
    switch (got.end) {
        case GetEnd::Complete:
            break;
        case GetEnd::Cancelled:
            return Error{std::string(job::CANCEL_MARKER)};
        case GetEnd::SinkStopped:
            return Error{with_reason("Sommes de contrôle introuvables", list_name)};
        case GetEnd::RequestFailed:
            // A release without a list cannot be verified; other statuses are the server's.
            if (got.status == 404 || got.status == 410) {
                return Error{with_reason("Sommes de contrôle introuvables", list_name)};
            }
            return Error{with_reason("Connexion impossible", got.error)};
        case GetEnd::BodyBroken:
            return Error{with_reason("Téléchargement coupé", got.error)};
    }
    auto hash = request.checksum_file == ChecksumFile::List
                    ? find_checksum(sink.text(), request.asset_name)
                    : find_sole_checksum(sink.text());
    if (!hash)
        return Error{with_reason("Somme de contrôle absente", request.asset_name)};
    return std::move(*hash);
}

fs::path partial_path(const fs::path& destination) {
    return fs::path(destination).replace_extension("part");
}

Status download_file(const DownloadRequest& request, job::SharedJob& job) {
    job.with_lock([&](job::JobState& state) {
        state.stage = std::string(request.stage);
        state.progress = 0.0f;
        state.detail = std::string(kStartDetail);
        state.indeterminate = false;
    });
    auto expected = request.expected_sha256 ? Result<std::string>(*request.expected_sha256)
                                            : fetch_expected_sha256(request, job);
    if (!expected)
        return Error{expected.error()};

    const fs::path part = partial_path(request.destination);
    FileSink sink(part, job);
    const GetResult got = https_get(request.url, request.ca_file, sink, request.silence_limit);
    std::error_code ignored;
    if (got.end == GetEnd::Cancelled) {
        sink.abandon();
        fs::remove(part, ignored);
        return Error{std::string(job::CANCEL_MARKER)};
    }
    // What arrived stays in the .part of a broken transfer.
    const std::optional<Result<std::string>> written = sink.finish();
    switch (got.end) {
        case GetEnd::Complete:
        case GetEnd::Cancelled:
            break;
        case GetEnd::SinkStopped:
            if (written && !written->ok())
                return Error{written->error()};
            if (!sink.error().empty())
                return Error{sink.error()};
            return Error{std::make_error_code(std::errc::not_enough_memory).message()};
        case GetEnd::RequestFailed:
            return Error{with_reason("Connexion impossible", got.error)};
        case GetEnd::BodyBroken:
            return Error{with_reason("Téléchargement coupé", got.error)};
    }
    if (!written)
        return Error{sink.error()};
    if (!written->ok())
        return Error{written->error()};
    // Nothing unverified reaches the destination: a file that does not match is not kept.
    if (written->value() != expected.value()) {
        fs::remove(part, ignored);
        return Error{with_reason("Somme de contrôle invalide", request.asset_name)};
    }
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
    fs::rename(part, request.destination, error);
    if (error)
        return Error{error.message()};
    return Ok{};
}

}  // namespace zv::tools
