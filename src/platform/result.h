#pragma once
// A value or what went wrong. Failures travel as values through every layer: the platform fills
// the text with the operating system's words, the job with its French messages. A cancel travels
// the same road as its own kind, with no text: nothing went wrong, the user asked to stop.
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace zv {

enum class ErrorKind {
    Failed,     // `message` says what went wrong
    Cancelled,  // the work stopped because it was asked to; `message` is empty
};

struct Error {
    std::string message;
    // The system's own number for the failure where one caused it (a Windows error code or an
    // errno value, told apart by its category; empty otherwise), so that a caller can tell the
    // causes apart without reading words that come in the user's language
    // (platform/system_failure.h).
    std::error_code code = {};
    ErrorKind kind = ErrorKind::Failed;
};

// The error of work stopped at the user's request.
inline Error cancellation() {
    return Error{{}, {}, ErrorKind::Cancelled};
}

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& error() const { return std::get<1>(state_).message; }
    const std::error_code& error_code() const { return std::get<1>(state_).code; }
    const Error& failure() const { return std::get<1>(state_); }
    // Whether it ended because it was asked to stop.
    bool cancelled() const { return !ok() && failure().kind == ErrorKind::Cancelled; }

  private:
    std::variant<T, Error> state_;
};

// For operations that only succeed or fail.
struct Ok {};
using Status = Result<Ok>;

}  // namespace zv
