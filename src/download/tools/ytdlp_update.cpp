#include "download/tools/ytdlp_update.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "download/shared/data_folders.h"
#include "download/tools/install_lock.h"
#include "download/tools/sha256.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_releases.h"
#include "download/tools/ytdlp_store.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"

namespace zv::tools {
namespace {

using std::chrono::seconds;

}  // namespace

bool is_installed_ytdlp(const std::filesystem::path& ytdlp) {
    return ytdlp == folders::bin_dir() / YTDLP_NAME ||
           ytdlp.parent_path().parent_path() == ytdlp_versions_dir();
}

std::filesystem::path update_check_path() {
    return folders::bin_dir() / "yt-dlp.checked";
}

std::optional<WallClock::time_point> last_update_check() {
    auto text = platform::read_whole_file(update_check_path());
    if (!text)
        return std::nullopt;
    std::string_view digits = text.value();
    if (digits.ends_with('\n'))
        digits.remove_suffix(1);
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Beyond the clock's range the time cannot even be represented; before 1970 it is no record.
    constexpr std::int64_t kLatest =
        std::chrono::duration_cast<seconds>(WallClock::duration::max()).count();
    if (count < 0 || count > kLatest)
        return std::nullopt;
    return WallClock::time_point(seconds(count));
}

void record_update_check(WallClock::time_point when) {
    const auto count = std::chrono::duration_cast<seconds>(when.time_since_epoch()).count();
    (void)platform::write_whole_file(update_check_path(), std::to_string(count) + "\n");
}

bool update_check_due(std::optional<WallClock::time_point> last, WallClock::time_point now) {
    return !last || *last > now || now - *last >= kUpdateCheckInterval;
}

void show_check_stage(ToolProgress& progress) {
    progress.step({Stage::CheckYtdlp, Detail::Clear, Measure::Waiting});
}

namespace {

// With the install lock held: the check and, when the list names another file, the update.
Result<UpdateCheck> check_holding_the_lock(const std::filesystem::path& ytdlp,
                                           ToolProgress& progress, const ToolSource& source) {
    DownloadRequest request = ytdlp_release(source, ytdlp, Stage::UpdateYtdlp);
    request.purpose = DownloadPurpose::Update;
    show_check_stage(progress);
    auto latest = fetch_expected_sha256(request, progress);
    // However it ends, this was the day's check.
    record_update_check(WallClock::now());
    if (latest.cancelled())
        return latest.failure();
    // The current version stands for all of ours; a single file of an earlier build never
    // matches the archive's hash, so its check brings the unpacked release.
    const std::optional<CurrentYtdlp> current = current_ytdlp();
    const std::optional<std::string> installed =
        current ? std::optional(current->sha256) : sha256_of_file(ytdlp);
    if (!latest || installed == latest.value())
        return UpdateCheck::Unchanged;
    request.expected_sha256 = latest.value();
    // Unpacked beside the versions in use, which stay as they are for the jobs that run them.
    Status updated = install_ytdlp_release(request, progress);
    if (updated.cancelled())
        return updated.failure();
    return updated ? UpdateCheck::Replaced : UpdateCheck::Unchanged;
}

// Another window's job is changing the tools: the check is left to a later job rather than kept
// waiting for an installation that may take minutes.
std::optional<platform::FileLock> lock_unless_busy() {
    auto lock = platform::FileLock::try_acquire(install_lock_path());
    if (!lock || !lock.value())
        return std::nullopt;
    return std::move(*lock.value());
}

}  // namespace

Status keep_ytdlp_fresh(const std::filesystem::path& ytdlp, ToolProgress& progress,
                        const ToolSource& source) {
    const std::optional<platform::FileLock> lock = lock_unless_busy();
    // The window that held the lock may have made this very check.
    if (!lock || !update_check_due(last_update_check(), WallClock::now()))
        return Ok{};
    auto checked = check_holding_the_lock(ytdlp, progress, source);
    if (!checked)
        return checked.failure();
    return Ok{};
}

Result<UpdateCheck> check_ytdlp_now(const std::filesystem::path& ytdlp, ToolProgress& progress,
                                    const ToolSource& source) {
    const std::optional<platform::FileLock> lock = lock_unless_busy();
    if (!lock)
        return UpdateCheck::Unchanged;
    return check_holding_the_lock(ytdlp, progress, source);
}

}  // namespace zv::tools
