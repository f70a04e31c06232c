// Real jobs (yt-dlp and ffmpeg against the tests' server on 127.0.0.1), every change of their
// record then drawn by the program frame by frame on the headless toolkit: once the job has shown
// a measured share, the bar never has fewer filled cells than before, through unmeasured steps
// and from one video of a list to the next; and the figures under it never give a total that
// falls or a size that is not the whole file's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/app_driver.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"
#include "support/temp_dir.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"

namespace zv::app {
namespace {

// How many cells of the bar, from the left, a frame drew in Ink.
int filled_cells(const std::vector<test::Quad>& quads, const ui::PanelGeometry& geometry) {
    int filled = 0;
    for (; filled < geometry.cells; ++filled) {
        const ui::Rect cell = geometry.cell(filled);
        bool ink = false;
        for (const test::Quad& quad : quads) {
            if (quad.solid && quad.rect.left == cell.left && quad.rect.top == cell.top &&
                quad.rect.right == cell.right && quad.rect.bottom == cell.bottom)
                ink = quad.colour == ui::Ink;  // the last fill of the cell is what shows
        }
        if (!ink)
            break;
    }
    return filled;
}

// A size as the detail writes it ("961 KO", "12,4 MO", "1,25 GO"), in bytes; none for another
// piece (a speed, a time left).
std::optional<double> size_of(std::string_view text) {
    double unit = 0.0;
    if (text.ends_with(" KO"))
        unit = 1024.0;
    else if (text.ends_with(" MO"))
        unit = 1048576.0;
    else if (text.ends_with(" GO"))
        unit = 1073741824.0;
    else
        return std::nullopt;
    std::string number(text.substr(0, text.size() - 3));
    for (char& c : number)
        c = c == ',' ? '.' : c;
    return std::stod(number) * unit;
}

struct Figures {
    std::optional<double> bytes;
    std::optional<double> total;
};

// The sizes at the head of a detail: "11,5 MO / 12,3 MO · 1,0 MO/S", or the bytes alone.
Figures figures_of(std::string_view detail) {
    const std::string_view sizes = detail.substr(0, detail.find(" \u00B7 "));
    const std::size_t slash = sizes.find(" / ");
    if (slash == std::string_view::npos)
        return {size_of(sizes), std::nullopt};
    return {size_of(sizes.substr(0, slash)), size_of(sizes.substr(slash + 3))};
}

struct Drawn {
    std::vector<int> filled;           // the bar's filled cells, frame by frame, once measured
    std::vector<std::string> lines;    // what each of those frames showed, for the messages
    std::optional<double> last_bytes;  // the last size the detail gave
};

// Draws each record the job went through in a frame of its own, with the head cell's blink in
// its light phase, and keeps the bar's filled cells from the first measured frame on. Checks on
// the way that within one video a total never falls and the bytes never fall.
Drawn draw_frames(const test::JobRun& run, job::OutputFormat format) {
    test::AppDriver driver("/tmp", format);
    driver.open_the_row();
    driver.app.job = job::make_shared_job();
    driver.app.status = job::Running{};
    const ui::PanelGeometry geometry = ui::panel_geometry(driver.layout());
    Drawn drawn;
    bool measured = false;
    unsigned video = 0;
    Figures shown;
    // floor(6 t) is odd at every frame: the head cell is in its light phase.
    double t = 2.55;
    for (const job::JobState& record : run.frames) {
        driver.app.job->with_lock([&](job::JobState& s) {
            s = record;
            s.outcome.reset();
        });
        t += 1.0 / 3.0;
        const std::vector<test::Quad> quads = driver.frame_at(t);
        measured = measured || (!record.indeterminate && record.progress > 0.0f);
        const std::string line = record.stage + " | " + record.detail;
        if (record.list_index != video) {
            video = record.list_index;
            shown = {};
        }
        const Figures figures = figures_of(record.detail);
        if (figures.total && shown.total)
            EXPECT_GE(*figures.total, *shown.total) << line;
        if (figures.bytes && shown.bytes)
            EXPECT_GE(*figures.bytes, *shown.bytes) << line;
        if (figures.total && figures.bytes)
            EXPECT_LE(*figures.bytes, *figures.total) << line;
        shown.total = figures.total ? figures.total : shown.total;
        shown.bytes = figures.bytes ? figures.bytes : shown.bytes;
        if (figures.bytes)
            drawn.last_bytes = figures.bytes;
        if (!measured)
            continue;
        drawn.filled.push_back(filled_cells(quads, geometry));
        drawn.lines.push_back(line);
    }
    return drawn;
}

void expect_never_fewer(const Drawn& drawn) {
    ASSERT_FALSE(drawn.filled.empty());
    int most = 0;
    for (std::size_t i = 0; i < drawn.filled.size(); ++i) {
        EXPECT_GE(drawn.filled[i], most)
            << "after " << (i > 0 ? drawn.lines[i - 1] : "") << ": " << drawn.lines[i];
        most = std::max(most, drawn.filled[i]);
    }
}

class BarFrames : public test::JobTest {
  protected:
    test::TempDir media_{"zv-media"};
    test::MediaServer server_{media_.path()};
};

// A DASH manifest that states no sizes: the video's estimate moves with each fragment, the
// audio's total is its own, and the merge is not measured.
TEST_F(BarFrames, ADashJobWithoutSizesNeverEmptiesTheBarNorShowsATotalThatFalls) {
    test::make_sample_dash(media_ / "dash");
    const test::JobRun run = test::run_job_to_end(server_.url("paced/dash/manifest.mpd"),
                                                  out_.path(), job::OutputFormat::Mp4);
    const std::filesystem::path file = test::done_file_of(run);
    ASSERT_FALSE(file.empty());
    const Drawn drawn = draw_frames(run, job::OutputFormat::Mp4);
    expect_never_fewer(drawn);
    // The last size shown is the whole file's, not its sound's alone.
    ASSERT_TRUE(drawn.last_bytes);
    EXPECT_GT(*drawn.last_bytes, 0.8 * static_cast<double>(std::filesystem::file_size(file)));
}

// Five videos, the third missing: each video's finalisation keeps the bar as full as its end
// left it, and the next video never starts below it.
TEST_F(BarFrames, AListOfFiveWithOneFailureNeverEmptiesTheBar) {
    std::string page = "<!DOCTYPE html><html><head><title>Cinq</title></head><body>";
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "v" + std::to_string(i) + ".mp4";
        if (i != 3)
            test::make_sample_mp4(media_ / name, 1);
        page += "<video src=\"paced/" + name + "\"></video>";
    }
    test::write_file(media_ / "five.html", page + "</body></html>\n");
    const test::JobRun run =
        test::run_job_to_end(server_.url("five.html"), out_.path(), job::OutputFormat::Mp4);
    const auto* done = std::get_if<job::Done>(&run.status);
    ASSERT_TRUE(done && done->list) << test::failure_of(run);
    EXPECT_EQ(done->list->finished, 4u);
    EXPECT_EQ(done->list->failed, 1u);
    expect_never_fewer(draw_frames(run, job::OutputFormat::Mp4));
}

}  // namespace
}  // namespace zv::app
