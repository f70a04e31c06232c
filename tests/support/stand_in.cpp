#include "support/stand_in.h"

#include <stdexcept>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "support/executable_file.h"
#include "support/stand_in_steps.h"
#include "support/temp_dir.h"

namespace zv::test {

namespace fs = std::filesystem;

StandIn& StandIn::when_asked_version() {
    guard_ = 'v';
    return *this;
}
StandIn& StandIn::when_run() {
    guard_ = 'r';
    return *this;
}
StandIn& StandIn::always() {
    guard_ = 'a';
    return *this;
}

StandIn& StandIn::step(std::vector<std::string> fields) {
    // After when_run(), print("hi") gives the fields r, out and hi.
    fields.insert(fields.begin(), std::string(1, guard_));
    steps_ += encode_step(fields);
    return *this;
}

StandIn& StandIn::print(std::string_view text) {
    return step({"out", std::string(text)});
}
StandIn& StandIn::print_error(std::string_view text) {
    return step({"err", std::string(text)});
}
StandIn& StandIn::print_file_line(std::string_view path) {
    return step({"file-line", std::string(path)});
}
StandIn& StandIn::write(std::string_view path, std::string_view bytes) {
    return step({"write", std::string(path), std::string(bytes)});
}
StandIn& StandIn::append(std::string_view path, std::string_view bytes) {
    return step({"append", std::string(path), std::string(bytes)});
}
StandIn& StandIn::record_arguments(const fs::path& record) {
    return step({"record", platform::path_text(record)});
}
StandIn& StandIn::record_links(const fs::path& record) {
    return step({"links", platform::path_text(record)});
}
StandIn& StandIn::record_variable(std::string_view name, const fs::path& file) {
    return step({"variable", std::string(name), platform::path_text(file)});
}
StandIn& StandIn::record_process_id(const fs::path& file) {
    return step({"pid", platform::path_text(file)});
}
StandIn& StandIn::start_sleeping_child(const fs::path& file, bool holds_the_pipes) {
    return step({"child", platform::path_text(file), holds_the_pipes ? "inherit" : "none"});
}
StandIn& StandIn::hold_lock(const fs::path& file) {
    return step({"lock", platform::path_text(file)});
}
StandIn& StandIn::meet_polite_stop(PoliteStop how) {
    return step({"polite-stop", how == PoliteStop::Ignored     ? "ignore"
                                : how == PoliteStop::ExitsZero ? "exit-0"
                                                               : "obey"});
}
StandIn& StandIn::hold_open(const fs::path& file) {
    return step({"hold-open", platform::path_text(file)});
}
StandIn& StandIn::wait_for(const fs::path& gate, const fs::path& verdict) {
    if (verdict.empty())
        return step({"wait", platform::path_text(gate)});
    return step({"wait", platform::path_text(gate), platform::path_text(verdict)});
}
StandIn& StandIn::sleep_seconds(int seconds) {
    return step({"sleep", std::to_string(seconds)});
}
StandIn& StandIn::exit(int code) {
    return step({"exit", std::to_string(code)});
}

StandIn& StandIn::and_then(const StandIn& more) {
    // Decoding makes a list of its own, so steps_ may grow in the loop even when `more` is this
    // same object.
    for (Step step : decode_steps(more.steps_)) {
        // Under when_run() a step "a exit 1" is added as "r exit 1", while "v exit 1" keeps its v.
        if (step.front() == "a")
            step.front() = std::string(1, guard_);
        steps_ += encode_step(step);
    }
    return *this;
}

StandIn& StandIn::when_exists(const fs::path& file, const StandIn& then) {
    // The count says how many of the next steps hang on the condition, and and_then adds exactly
    // that many. A print and an exit give 2; a nested condition counts as its own step plus those
    // it covers.
    step({"if", "exists", platform::path_text(file),
          std::to_string(decode_steps(then.steps_).size())});
    return and_then(then);
}
StandIn& StandIn::when_missing(const fs::path& file, const StandIn& then) {
    step({"if", "missing", platform::path_text(file),
          std::to_string(decode_steps(then.steps_).size())});
    return and_then(then);
}

std::string StandIn::encoded() const {
    return steps_;
}

std::string stand_in_bytes(const StandIn& steps) {
    // Built beside the test programs, which find it there on both systems.
    static const std::string program = [] {
        // Read once and kept for later calls; if this throws, the static stays unset and the next
        // call tries again.
        const auto folder = platform::program_dir();
        const std::string bytes = folder ? read_file(*folder / ZV_STAND_IN_NAME) : std::string();
        if (bytes.empty())
            throw std::runtime_error("no " ZV_STAND_IN_NAME " beside the test program");
        return bytes;
    }();
    const std::string encoded = steps.encoded();
    // The trailer holds the length in bytes of the encoded text, escapes included, not the number
    // of steps.
    return program + encoded + steps_trailer(encoded.size());
}

std::string program_file_name(std::string_view stem) {
    return std::string(stem) + fs::path(ZV_STAND_IN_NAME).extension().string();
}

void write_stand_in(const fs::path& program, const StandIn& steps) {
    write_executable(program, stand_in_bytes(steps));
}

}  // namespace zv::test
