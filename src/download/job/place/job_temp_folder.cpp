#include "download/job/place/job_temp_folder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "download/shared/data_folders.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJobLock = "job.lock";
constexpr int kNameAttempts = 100;

// Jobs take this lock, beside tmp_dir(), while they add or remove folders in it, so that a folder
// is never taken for an ended job's between its creation and its lock, and tmp_dir() is never
// removed while another job is about to make its folder inside.
fs::path tmp_lock_path() {
    return folders::data_dir() / "tmp.lock";
}

// A name no one can guess twice in a row. The folder is made exclusively, so a name taken
// already only costs another attempt.
std::string fresh_name() {
    static std::atomic<std::uint64_t> count{0};
    std::random_device device;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (count.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    // Short, as every character of it is one less for the title in yt-dlp's file names there.
    char name[16];
    std::snprintf(name, sizeof name, "j%08llx",
                  static_cast<unsigned long long>((bits >> 32) ^ (bits & 0xffffffffu)));
    return name;
}

// Whether a running job holds the folder `entry`.
bool held_by_a_running_job(const fs::path& entry) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(entry, error)))
        return false;
    auto lock = platform::FileLock::try_acquire(entry / kJobLock);
    // An unlockable folder is no running job's: each makes its lock before it is used.
    return lock.ok() && !lock.value().has_value();
}

// With the tmp lock held: removes every entry of tmp_dir() no running job holds, then tmp_dir()
// itself when `root` says so and nothing is left in it (or it is no folder at all).
enum class Root { Keep, RemoveWhenEmpty };

void tidy(const fs::path& tmp, Root root) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(tmp, error);
    if (fs::is_directory(status)) {
        for (fs::directory_iterator it(tmp, error), end; !error && it != end; it.increment(error)) {
            if (!held_by_a_running_job(it->path())) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }
    if (root == Root::RemoveWhenEmpty) {
        std::error_code ignored;
        if (fs::is_directory(status))
            fs::remove(tmp, ignored);  // only an empty folder goes
        else if (fs::exists(status))
            fs::remove_all(tmp, ignored);
    }
}

}  // namespace

Result<JobTempFolder> JobTempFolder::create() {
    const fs::path tmp = folders::tmp_dir();
    // The data folder passed its check before the lock beside tmp is made in it.
    if (auto data = folders::prepare_data_dir(); !data)
        return data.failure();
    auto guard = platform::FileLock::acquire(tmp_lock_path());
    if (!guard)
        return guard.failure();
    // Made private when missing and refused when it is no private folder of ours. What stands
    // there instead lies in the data folder, which passed its check, so only this user could
    // have put it there: it goes, and the next job makes the folder anew.
    if (auto made = folders::prepare_tmp_dir(); !made) {
        tidy(tmp, Root::RemoveWhenEmpty);
        return made.failure();
    }
    tidy(tmp, Root::Keep);
    std::error_code error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path folder = tmp / fresh_name();
        if (!fs::create_directory(folder, error)) {
            if (!error)
                continue;  // the name was taken
            return Error{error.message()};
        }
        auto lock = platform::FileLock::acquire(folder / kJobLock);
        if (!lock) {
            fs::remove_all(folder, error);
            return lock.failure();
        }
        return JobTempFolder(std::move(folder), std::move(lock).value());
    }
    return Error{std::make_error_code(std::errc::file_exists).message()};
}

JobTempFolder::JobTempFolder(fs::path path, platform::FileLock lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

JobTempFolder::JobTempFolder(JobTempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

JobTempFolder::~JobTempFolder() {
    if (path_.empty())
        return;
    try {
        // When the tmp lock cannot be had, the folder alone goes: tmp_dir() must not vanish
        // under a job that is about to make its folder inside.
        auto guard = platform::FileLock::acquire(tmp_lock_path());
        // Some systems refuse to delete an open file, so the job's lock goes first. With the tmp
        // lock held, no other job can take the folder for an ended one's in the meantime.
        lock_.release();
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        if (guard)
            tidy(path_.parent_path(), Root::RemoveWhenEmpty);
    } catch (...) {
        // Nothing may leave a destructor; what stays behind is removed by the next job.
    }
}

}  // namespace zv::job
