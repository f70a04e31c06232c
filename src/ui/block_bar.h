#pragma once
// The job panel's bar of square cells: filling with the progress and a blinking head cell, a
// light gap running across it while progress cannot be measured, and the flash of a finished
// job.
#include <imgui.h>

#include "ui/painter.h"
#include "ui/panel_geometry.h"

namespace zv::ui {

inline constexpr double FLASH_DURATION = 0.42;  // six phases of 70 ms
inline constexpr double FLASH_PHASE = 0.07;

// Moves the shown fraction towards clamp(progress, 0, 1) by 1 − e^(−8·dt) of the distance.
float smooth_progress(float shown, float progress, float dt);

// How the running bar shows its step.
enum class BarMode {
    Measured,   // the cells fill with the progress and the head cell blinks
    Searching,  // nothing of the job measured yet: a light gap runs across a dark bar
    Holding,    // a step that cannot be measured after one that was: the share shown so far
                // stays filled, and a dark run crosses the part still to go
};

// The mode of a step that is `indeterminate` or not, once the job has or has not shown a
// measured share (`measured_before`).
BarMode bar_mode(bool indeterminate, bool measured_before);

// The colour of cell `cell` of `cells` at frame time t. Measured: the cells below
// floor(cells × shown) are filled and the next one blinks at 3 Hz. Searching: the bar is Ink
// with a gap of four Pale cells running across at 22 cells per second. Holding: the cells below
// floor(cells × shown) stay filled, the next one stays Pale so that the share reads as it was,
// and four Ink cells run through the cells after it at the same pace, on Pale; with no cell left
// for them to run through, the head cell blinks instead. The bar is therefore never fuller
// while a step cannot be measured than the share it keeps.
ImU32 running_cell_colour(int cell, int cells, float shown, BarMode mode, double t);

// The moment after frame time `now` at which the glide from `shown` towards `progress` next
// changes what the bar shows (its filled cells or the percentage); NEVER when it has come as near
// as the bar can show. (The frame after a wait glides over the whole wait: see the application.)
double next_glide_step(int cells, float shown, float progress, double now);

// The moment after `now` at which the running bar next changes by itself while the record stays as
// it is: the gap's next cell, the head cell's blink, or the glide's next step; NEVER for none.
double next_running_step(int cells, float shown, float progress, BarMode mode, double now);

// The colour of every cell `elapsed` seconds into the done flash: Ink in the even phases, Pale in
// the odd ones.
ImU32 flash_colour(double elapsed);

// Draws every cell of the bar, each in the colour `colour_of(l)` gives.
template <class ColourOf>
void draw_cells(const Painter& painter, const PanelGeometry& geometry, ColourOf colour_of) {
    for (int l = 0; l < geometry.cells; ++l)
        fill_rect(painter, geometry.cell(l), colour_of(l));
}

}  // namespace zv::ui
