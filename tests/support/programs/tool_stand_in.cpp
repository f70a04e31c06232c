// The stand-in for a tool (yt-dlp, ffmpeg, Deno) in the tests of both systems: it reads the steps
// appended to its own executable (see support/stand_in.h) and takes them in order. It reads the
// job's command line as yt-dlp does, for the placeholders of the steps. Without steps it exits 0.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_lock.h"
#include "platform/path_text.h"
#include "support/environment_variable.h"
#include "support/held_open.h"
#include "support/running_program.h"
#include "support/stand_in_steps.h"

namespace {

namespace fs = std::filesystem;
using zv::test::Step;

// What the command line says, read as yt-dlp reads it.
struct CommandLine {
    // The whole list as given, which the "record" step writes out.
    std::vector<std::string> arguments;
    // The value of "-P" without a prefix; `tmp` has the one after "temp:". When an option is
    // repeated, the last one counts.
    std::string out;
    std::string tmp;
    // The first of `links`, or empty when there is none.
    std::string link;
    std::vector<std::string> links;  // the batch file's, then those after "--"
    bool asks_version = false;
};

// The links of a batch file, one a line, as yt-dlp reads them (a relative name from the folder
// the stand-in runs in).
void read_batch_file(const std::string& name, std::vector<std::string>& links) {
    // Binary mode leaves "\r\n" as it is on both systems, so the '\r' is cut below. Empty lines
    // are dropped, and a file that does not open adds no links.
    std::ifstream file(zv::platform::path_from_text(name), std::ios::binary);
    for (std::string link; std::getline(file, link);) {
        if (!link.empty() && link.back() == '\r')
            link.pop_back();
        if (!link.empty())
            links.push_back(link);
    }
}

// Goes once from left to right. An option that takes a value moves `i` past it, so in "-P
// --version" the second word is a folder and no question for the version. Arguments not known here
// are passed over, as is an option whose value is missing at the end.
CommandLine read_command_line(std::vector<std::string> arguments) {
    CommandLine read;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        if (argument == "--version") {
            read.asks_version = true;
        } else if (argument == "--") {
            // What follows "--" is a link even when it starts with '-', so the loop must end here.
            read.links.insert(read.links.end(), arguments.begin() + static_cast<long>(i) + 1,
                              arguments.end());
            break;
        } else if (argument == "--batch-file" && has_value) {
            read_batch_file(arguments[++i], read.links);
        } else if (argument == "-P" && has_value) {
            const std::string& value = arguments[++i];
            // "-P temp:/t" sets `tmp` to "/t", and "-P /o" sets `out` to "/o".
            if (value.starts_with("temp:"))
                read.tmp = value.substr(5);
            else
                read.out = value;
        }
    }
    if (!read.links.empty())
        read.link = read.links.front();
    // Moved last, because the loop above still reads from this vector.
    read.arguments = std::move(arguments);
    return read;
}

// Reads the file from its end: first the trailer of fixed size, which tells the length of the
// encoded steps, then the steps right before it. In a file of 1000 bytes with a trailer of 20 and
// steps of 100, the trailer starts at 980 and the steps at 880. A file that is too short, or a
// trailer that tells no length, means that there are no steps.
std::vector<Step> own_steps() {
    std::ifstream self(zv::test::running_program(), std::ios::binary);
    const std::size_t trailer_size = zv::test::kStepsLengthDigits + zv::test::kStepsMarker.size();
    self.seekg(0, std::ios::end);
    const std::streamoff size = self.tellg();
    if (!self || size < static_cast<std::streamoff>(trailer_size))
        return {};
    std::string trailer(trailer_size, '\0');
    self.seekg(size - static_cast<std::streamoff>(trailer_size));
    self.read(trailer.data(), static_cast<std::streamsize>(trailer.size()));
    const auto length = zv::test::steps_length(trailer);
    // A length greater than what precedes the trailer would put the next seek before the start of
    // the file.
    if (!self || !length || static_cast<std::streamoff>(*length + trailer_size) > size)
        return {};
    std::string encoded(*length, '\0');
    self.seekg(size - static_cast<std::streamoff>(trailer_size + *length));
    self.read(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    return zv::test::decode_steps(encoded);
}

// Replaces one placeholder after the other in the whole text. The search goes on behind the value
// just put in, so a value that contains its own placeholder cannot loop without end. A later
// placeholder inside an earlier value is still replaced: with `out` as "{tmp}/a", "{out}" ends up
// as the temp folder followed by "/a".
std::string filled_in(std::string text, const CommandLine& line) {
    const std::pair<std::string_view, std::string> fields[] = {
        {"{out}", line.out},
        {"{tmp}", line.tmp},
        {"{link}", line.link},
        {"{self}", zv::platform::path_text(zv::test::running_program())}};
    for (const auto& [name, value] : fields) {
        for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos;
             at += value.size()) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

// The text as a JSON string, as yt-dlp's "j" conversion prints it.
std::string json(std::string_view text) {
    // Quotes and backslashes get a backslash before them and other characters pass unchanged, so
    // C:\a becomes "C:\\a".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Parent folders are made as yt-dlp makes them for a template with folders in it.
bool write_file(const std::string& path, std::string_view bytes, std::ios::openmode mode) {
    const std::filesystem::path file_path = zv::platform::path_from_text(path);
    // Needs no look: without the folder the file does not open, and the result is false.
    std::error_code ignored;
    if (file_path.has_parent_path())
        std::filesystem::create_directories(file_path.parent_path(), ignored);
    std::ofstream file(file_path, std::ios::binary | mode);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers what it is given, so an error such as a full disk may show only at the
    // flush; the destructor would swallow it.
    return static_cast<bool>(file.flush());
}

// Writes to "<path>.part" beside the target and then renames it, so that a test waiting for `path`
// to appear does not read half of its content.
bool write_atomically(const std::string& path, std::string_view bytes) {
    const fs::path target = zv::platform::path_from_text(path);
    fs::path part = target;
    part += ".part";
    if (!write_file(zv::platform::path_text(part), bytes, std::ios::trunc))
        return false;
    std::error_code error;
    fs::rename(part, target, error);
    return !error;
}

// True once `path` exists; false when a minute passed without it.
bool wait_for_file(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code error;
    // With an error code, a look that fails counts as "not there yet" and is repeated instead of
    // throwing.
    while (!fs::exists(zv::platform::path_from_text(path), error)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Takes one step, keeping a lock it takes in `held` to the program's end; a code to exit with
// when the step ends the program.
std::optional<int> take(const Step& step, const CommandLine& line,
                        std::vector<zv::platform::FileLock>& held) {
    using zv::test::StandardStream;
    // step[0] is the guard, which main() has judged by now along with the size of at least two.
    // step[1] is the command, and the entries from step[2] on are its values.
    const std::string& command = step[1];
    std::vector<std::string> values;
    for (std::size_t i = 2; i < step.size(); ++i)
        values.push_back(filled_in(step[i], line));
    // A known command with a wrong number of values matches no branch and so ends as an unknown
    // step with code 2. Code 3 stands for a step that was understood but failed.
    const auto needs = [&](std::size_t count) { return values.size() == count; };
    if (command == "out" && needs(1)) {
        zv::test::write_standard(StandardStream::Output, values[0]);
    } else if (command == "err" && needs(1)) {
        zv::test::write_standard(StandardStream::Error, values[0]);
    } else if (command == "file-line" && needs(1)) {
        const fs::path file = zv::platform::path_from_text(values[0]).make_preferred();
        zv::test::write_standard(StandardStream::Output,
                                 "__F__" + json(zv::platform::path_text(file)) + "\n");
    } else if ((command == "write" || command == "append") && needs(2)) {
        if (!write_file(values[0], values[1], command == "write" ? std::ios::trunc : std::ios::app))
            return 3;
    } else if ((command == "record" || command == "links") && needs(1)) {
        const bool arguments = command == "record";
        std::string all;
        // Arguments end with a null byte, since they may contain line breaks themselves; links end
        // with a line break.
        for (const std::string& item : arguments ? line.arguments : line.links)
            all += item + (arguments ? '\0' : '\n');
        if (!write_atomically(values[0], all))
            return 3;
    } else if (command == "variable" && needs(2)) {
        // A variable that is not set leaves an empty file, the same as an empty one.
        if (!write_atomically(values[1], zv::test::environment_variable(values[0]).value_or("")))
            return 3;
    } else if (command == "pid" && needs(1)) {
        if (!write_atomically(values[0], std::to_string(zv::test::running_process_id())))
            return 3;
    } else if (command == "child" && needs(2)) {
        // Any word but "inherit" starts the copy without streams. A process id of 0 means that no
        // copy started.
        const std::uint32_t child =
            zv::test::start_sleeping_copy(values[1] == "inherit" ? zv::test::CopyStreams::Inherited
                                                                 : zv::test::CopyStreams::None);
        if (child == 0 || !write_atomically(values[0], std::to_string(child)))
            return 3;
    } else if (command == "lock" && needs(1)) {
        auto lock = zv::platform::FileLock::acquire(zv::platform::path_from_text(values[0]));
        if (!lock)
            return 3;
        // The vector belongs to main(), so the lock is not released when this step returns.
        held.push_back(std::move(lock).value());
    } else if (command == "polite-stop" && needs(1)) {
        using zv::test::PoliteStop;
        zv::test::meet_polite_stop(values[0] == "ignore"   ? PoliteStop::Ignored
                                   : values[0] == "exit-0" ? PoliteStop::ExitsZero
                                                           : PoliteStop::Obeyed);
    } else if (command == "hold-open" && needs(1)) {
        // Kept open until the program ends.
        static std::vector<zv::platform::FileDescriptor> open_files;
        zv::platform::FileDescriptor file =
            zv::test::hold_open(zv::platform::path_from_text(values[0]));
        if (!file.valid())
            return 3;
        open_files.push_back(std::move(file));
    } else if (command == "wait" && needs(1)) {
        // The outcome is dropped here: after a minute without the file the next step runs all the
        // same.
        wait_for_file(values[0]);
    } else if (command == "wait" && needs(2)) {
        // The second file tells the test which way the wait ended, by the file's arrival or by the
        // time limit.
        const bool opened = wait_for_file(values[0]);
        if (!write_atomically(values[1], opened ? "released\n" : "waited\n"))
            return 3;
    } else if (command == "sleep" && needs(1)) {
        std::this_thread::sleep_for(std::chrono::seconds(std::stoi(values[0])));
    } else if (command == "exit" && needs(1)) {
        return std::stoi(values[0]);
    } else {
        zv::test::write_standard(StandardStream::Error, "stand-in: unknown step " + command + "\n");
        return 2;
    }
    return std::nullopt;
}

}  // namespace

// Takes the steps in order until one of them gives an exit code, and returns 0 when none does.
int main(int argc, char** argv) {
    const CommandLine line = read_command_line(zv::test::running_arguments(argc, argv));
    // This argument alone makes the program a mere sleeper, and it returns before it reads the
    // steps, which it would otherwise run again.
    if (line.arguments.size() == 1 && line.arguments[0] == zv::test::kSleepArgument) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    // Declared outside the loop so that a lock lasts across all later steps.
    std::vector<zv::platform::FileLock> held;
    const std::vector<Step> steps = own_steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.size() < 2)
            return 2;
        // A 'v' step runs only when the version is asked for and an 'r' step only when it is not.
        // Any other letter, or an empty guard, lets the step run both ways.
        const char guard = step[0].empty() ? 'a' : step[0][0];
        if (guard == 'v' ? !line.asks_version : guard == 'r' ? line.asks_version : false)
            continue;
        // "if exists|missing PATH COUNT": the COUNT steps that follow run only on that condition.
        if (step[1] == "if" && step.size() == 5) {
            std::error_code error;
            const bool exists = fs::exists(zv::platform::path_from_text(step[3]), error);
            // The loop's own ++i then leads past the last skipped step: an "if" at index 4 with
            // COUNT 2 sets `i` to 6, and index 7 comes next. Steps count here whatever their guard
            // is.
            if (exists != (step[2] == "exists"))
                i += std::stoul(step[4]);
            continue;
        }
        if (const auto code = take(step, line, held))
            return *code;
    }
    return 0;
}
