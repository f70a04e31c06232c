#include "ui/block_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/next_frame.h"
#include "ui/palette.h"

namespace zv::ui {
namespace {

// The bar as a row of letters, one per cell: '#' Ink, '.' Pale.
std::string cells_of(int cells, float shown, BarMode mode, double t) {
    std::string row;
    for (int l = 0; l < cells; ++l) {
        const ImU32 c = running_cell_colour(l, cells, shown, mode, t);
        row += c == Ink ? '#' : (c == Pale ? '.' : '?');
    }
    return row;
}

// A bar of ten cells at a shown fraction and a frame time, as cells_of writes it.
struct BarCase {
    float shown;
    double t;
    const char* cells;
};

TEST(BlockBar, SmoothingCoversAFixedShareOfTheDistancePerFrame) {
    EXPECT_NEAR(smooth_progress(0.0f, 0.5f, 0.05f), 0.5 * (1.0 - std::exp(-0.4)), 1e-6);
    EXPECT_NEAR(smooth_progress(0.0f, 0.5f, 0.05f), 0.165, 1e-3);
    // Progress beyond the ends is shown clamped.
    EXPECT_NEAR(smooth_progress(0.9f, 1.7f, 0.05f), 0.9 + 0.1 * (1.0 - std::exp(-0.4)), 1e-6);
    EXPECT_NEAR(smooth_progress(0.2f, -1.0f, 0.05f), 0.2 * std::exp(-0.4), 1e-6);
    EXPECT_EQ(smooth_progress(0.3f, 0.3f, 0.05f), 0.3f);
}

TEST(BlockBar, FillsBelowTheProgressAndBlinksTheHeadCell) {
    const BarCase cases[] = {
        {0.0f, 0.0, "#........."},   // the first cell blinks on ...
        {0.0f, 0.2, ".........."},   // ... and off, a sixth of a second each
        {0.35f, 0.1, "####......"},  // floor(3.5) = 3 filled, the fourth blinking on
        {0.35f, 1.0 / 6.0, "###......."}, {0.99f, 0.4, "##########"},
        {1.0f, 0.2, "##########"},  // all filled: no cell left to blink
    };
    for (const BarCase& c : cases)
        EXPECT_EQ(cells_of(10, c.shown, BarMode::Measured, c.t), c.cells)
            << c.shown << " at " << c.t;
}

TEST(BlockBar, NothingMeasuredYetRunsAFourCellGapAcrossTheWholeBarAtTwentyTwoCellsASecond) {
    struct Case {
        double t;
        const char* cells;
    };
    // 10 cells: m = floor(22 t) mod 16, the gap covers m − 4 ≤ l < m.
    const Case cases[] = {
        {0.0, "##########"},                  // m = 0: the gap has not entered yet
        {2.0 / 22.0, "..########"},           // m = 2
        {6.0 / 22.0, "##....####"},           // m = 6
        {13.0 / 22.0, "#########."},          // m = 13: leaving at the right
        {14.0 / 22.0, "##########"},          // m = 14: gone
        {(16.0 + 3.0) / 22.0, "...#######"},  // the next round
    };
    for (const Case& c : cases)
        EXPECT_EQ(cells_of(10, 0.8f, BarMode::Searching, c.t), c.cells) << c.t;
}

TEST(BlockBar, AStepThatCannotBeMeasuredKeepsTheShareShownAndRunsThroughTheRest) {
    // 10 cells at 0.3: three filled, the fourth light, a run of four through the six after it,
    // m = floor(22 t) mod 12 with the run on m − 4 ≤ k < m.
    const BarCase cases[] = {
        {0.3f, 0.0, "###......."},          // m = 0: the run has not entered yet
        {0.3f, 2.0 / 22.0, "###.##...."},   // m = 2
        {0.3f, 6.0 / 22.0, "###...####"},   // m = 6
        {0.3f, 9.0 / 22.0, "###......#"},   // m = 9: leaving at the right
        {0.3f, 10.0 / 22.0, "###......."},  // m = 10: gone
        {0.3f, 13.0 / 22.0, "###.#....."},  // the next round
        {0.0f, 3.0 / 22.0, ".###......"},   // nothing kept yet: the run crosses all but the head
        {0.9f, 0.0, "##########"},          // no room left for a run: the head cell blinks ...
        {0.9f, 0.2, "#########."},          // ... on and off
        {1.0f, 0.2, "##########"},          // a full bar stays full
    };
    for (const BarCase& c : cases) {
        EXPECT_EQ(cells_of(10, c.shown, BarMode::Holding, c.t), c.cells)
            << c.shown << " at " << c.t;
    }
    // Never more cells filled from the left than the share, at any moment of the run.
    for (int step = 0; step < 40; ++step) {
        const std::string row = cells_of(10, 0.5f, BarMode::Holding, step / 22.0);
        EXPECT_EQ(row.substr(0, 6), "#####.") << step;
    }
}

TEST(BlockBar, OnlyAJobThatShowedNoMeasuredShareRunsTheGapAcrossTheWholeBar) {
    EXPECT_EQ(bar_mode(false, false), BarMode::Measured);
    EXPECT_EQ(bar_mode(false, true), BarMode::Measured);
    EXPECT_EQ(bar_mode(true, false), BarMode::Searching);
    EXPECT_EQ(bar_mode(true, true), BarMode::Holding);
}

TEST(BlockBar, AHoldingBarIsDueWhenItsRunMovesOnOrItsHeadBlinks) {
    EXPECT_NEAR(next_running_step(10, 0.3f, 0.3f, BarMode::Holding, 0.01), 1.0 / 22.0, 1e-9);
    EXPECT_NEAR(next_running_step(10, 0.9f, 0.9f, BarMode::Holding, 0.01), 1.0 / 6.0, 1e-9);
    EXPECT_EQ(next_running_step(10, 1.0f, 1.0f, BarMode::Holding, 0.01), NEVER);
}

TEST(BlockBar, TheDoneFlashAlternatesEverySeventyMilliseconds) {
    const ImU32 phases[] = {Ink, Pale, Ink, Pale, Ink, Pale};
    for (int phase = 0; phase < 6; ++phase) {
        EXPECT_EQ(flash_colour(phase * 0.07), phases[phase]) << phase;
        EXPECT_EQ(flash_colour(phase * 0.07 + 0.069), phases[phase]) << phase;
    }
}

}  // namespace
}  // namespace zv::ui
