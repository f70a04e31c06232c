// The version a yt-dlp on PATH answers, and the record of the last update check
// (bin_dir()/yt-dlp.checked), both read from the whole input.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "download/shared/data_folders.h"
#include "download/tools/ytdlp_update.h"
#include "download/tools/ytdlp_version.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"

namespace {

using namespace std::chrono;
using zv::fuzz::check;

// Text that yields no date passes unchecked; any date that is read must survive being written out
// and read again, and must age correctly.
void check_release_date(std::string_view answer) {
    const std::optional<year_month_day> released = zv::tools::ytdlp_release_date(answer);
    if (!released)
        return;
    check(released->ok(), "a release date is a real date");
    // Sixteen bytes hold even a five-digit negative year: "-32767.12.31" takes 13 with its
    // terminator.
    char written[16];
    std::snprintf(written, sizeof written, "%04d.%02u.%02u", static_cast<int>(released->year()),
                  static_cast<unsigned>(released->month()), static_cast<unsigned>(released->day()));
    check(zv::tools::ytdlp_release_date(written) == released, "the date reads back the same");
    // Days can only be added to a day count, which carries over month ends: 2024.02.28 plus 2
    // gives 2024.03.01.
    const sys_days day(*released);
    const auto later = [&](int count) { return year_month_day{day + days(count)}; };
    check(zv::tools::is_recent_release(released, later(0)), "a release is recent on its day");
    check(zv::tools::is_recent_release(released, later(-1)), "a clock behind counts as recent");
    check(zv::tools::is_recent_release(released, later(zv::tools::kMaxYtdlpAgeDays)),
          "recent up to the age limit");
    // With the check before it, this pins the limit to the exact day, the limit itself still
    // counting as recent.
    check(!zv::tools::is_recent_release(released, later(zv::tools::kMaxYtdlpAgeDays + 1)),
          "too old past the age limit");
}

void check_update_record(std::string_view record) {
    // Called for its side effect: it sets XDG_DATA_HOME, which must happen before bin_dir() is
    // asked for.
    zv::fuzz::fuzz_folder();
    std::filesystem::create_directories(zv::folders::bin_dir());
    zv::fuzz::write_input(zv::tools::update_check_path(), record);
    // May be empty; the due check below must cope with that too, and its answer depends on the
    // clock, so it is dropped.
    const auto last = zv::tools::last_update_check();
    (void)zv::tools::update_check_due(last, zv::tools::WallClock::now());
    if (!last)
        return;
    // Replaces the fuzzed bytes with the program's own form, so times are compared, not text.
    zv::tools::record_update_check(*last);
    check(zv::tools::last_update_check() == last, "a record reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_release_date(text);
    check_update_record(text);
    return 0;
}
