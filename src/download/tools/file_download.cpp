#include "download/tools/file_download.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

#include "download/job/text_format.h"
#include "download/tools/checksum_list.h"
#include "download/tools/https_client.h"
#include "download/tools/sha256.h"
#include "platform/open_file.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kStartDetail = "PREMIER LANCEMENT, UNE SEULE FOIS";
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

// Streams the body into the temporary file, hashing it and reporting progress.
class FileSink final : public ResponseSink {
  public:
    FileSink(fs::path path, job::SharedJob& job) : path_(std::move(path)), job_(job) {}

    bool cancel_requested() noexcept override { return job::cancel_was_requested(job_); }

    bool begin(std::optional<std::uint64_t> total) noexcept override {
        try {
            auto file = platform::OpenFile::create(path_);
            if (!file)
                return fail(file.error());
            file_.emplace(std::move(file).value());
            total_ = total;
            start_ = Clock::now();
            return true;
        } catch (...) {
            return false;
        }
    }

    bool write(std::string_view piece) noexcept override {
        try {
            if (Status written = file_->write_all(piece); !written)
                return fail(written.error());
            digest_.update(piece);
            done_ += piece.size();
            report_progress();
            return true;
        } catch (...) {
            return false;
        }
    }

    // Closes the file when one was made; a failed close is a failed write.
    Status close() {
        if (!file_)
            return Ok{};
        Status closed = file_->close();
        file_.reset();
        return closed;
    }

    const std::string& error() const { return error_; }
    std::string hex_digest() { return digest_.hex_digest(); }

  private:
    bool fail(std::string error) {
        error_ = std::move(error);
        return false;
    }

    void report_progress() {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        const double speed = static_cast<double>(done_) / std::max(elapsed, 0.001);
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
    std::optional<platform::OpenFile> file_;
    Sha256 digest_;
    std::optional<std::uint64_t> total_;
    std::uint64_t done_ = 0;
    Clock::time_point start_;
    std::string error_;
};

}  // namespace

Result<std::string> fetch_expected_sha256(const DownloadRequest& request, job::SharedJob& job) {
    TextSink sink(job);
    const GetResult got = https_get(request.checksum_list_url, request.ca_file, sink);
    const std::string list_name = last_segment(request.checksum_list_url);
    switch (got.end) {
        case GetEnd::Complete:
            break;
        case GetEnd::Cancelled:
            return Error{std::string(job::CANCEL_MARKER)};
        case GetEnd::SinkStopped:
            return Error{with_reason("Sommes de contrôle introuvables", list_name)};
        case GetEnd::RequestFailed:
            if (got.status >= 400) {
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

    const fs::path part = fs::path(request.destination).replace_extension("part");
    FileSink sink(part, job);
    const GetResult got = https_get(request.url, request.ca_file, sink);
    const Status closed = sink.close();
    std::error_code ignored;
    switch (got.end) {
        case GetEnd::Complete:
            break;
        case GetEnd::Cancelled:
            fs::remove(part, ignored);
            return Error{std::string(job::CANCEL_MARKER)};
        case GetEnd::SinkStopped:
            if (!sink.error().empty())
                return Error{sink.error()};
            return Error{std::make_error_code(std::errc::not_enough_memory).message()};
        case GetEnd::RequestFailed:
            return Error{with_reason("Connexion impossible", got.error)};
        case GetEnd::BodyBroken:
            return Error{with_reason("Téléchargement coupé", got.error)};
    }
    if (!closed)
        return closed;
    // Nothing unverified reaches the destination: a file that does not match is not kept.
    if (sink.hex_digest() != expected.value()) {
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
