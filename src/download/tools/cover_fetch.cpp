/*
 * Downloads a picture into memory and returns it only if the request completes. The sink receives
 * the announced length, then the pieces, and refuses whatever would pass the size limit. Any end
 * other than Complete discards the partial body.
 */
#include "download/tools/cover_fetch.h"

#include "download/tools/https_client.h"

namespace zv::tools {
namespace {

class CoverSink final : public ResponseSink {
  public:
    CoverSink(std::uint64_t max_bytes, const std::function<bool()>& cancelled)
        : max_bytes_(max_bytes), cancelled_(cancelled) {}

    bool cancel_requested() noexcept override {
        try {
            return cancelled_ && cancelled_();
        } catch (...) {
            // An exception must not leave this noexcept function, so a failing callback counts as
            // a cancellation.
            return true;
        }
    }
    bool begin(std::optional<std::uint64_t> total) noexcept override {
        return !total || *total <= max_bytes_;
    }
    bool write(std::string_view piece) noexcept override {
        // Checked for each piece as well, since the length may be unannounced and begin then lets
        // the answer through.
        if (body_.size() + piece.size() > max_bytes_)
            return false;
        try {
            body_.append(piece);
        } catch (...) {
            return false;
        }
        return true;
    }

    std::string take() { return std::move(body_); }

  private:
    std::uint64_t max_bytes_;
    const std::function<bool()>& cancelled_;
    std::string body_;
};

}  // namespace

std::optional<std::string> fetch_cover(const std::string& url, const CoverLimits& limits,
                                       const std::function<bool()>& cancelled) {
    CoverSink sink(limits.max_bytes, cancelled);
    const GetResult got =
        https_get(url, {}, sink, TRANSFER_FLOOR, RequestBounds{true, limits.time_limit});
    if (got.end != GetEnd::Complete)
        return std::nullopt;
    return sink.take();
}

}  // namespace zv::tools
