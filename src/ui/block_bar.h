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

// The colour of cell `cell` of `cells` at frame time t: measurable progress fills the cells below
// floor(cells × shown) and blinks the next one at 3 Hz; an indeterminate bar is Ink with a gap of
// four Pale cells running across at 22 cells per second.
ImU32 running_cell_colour(int cell, int cells, float shown, bool indeterminate, double t);

// The moment after frame time `now` at which the glide from `shown` towards `progress` next
// changes what the bar shows (its filled cells or the percentage); NEVER when it has come as near
// as the bar can show. (The frame after a wait glides over the whole wait: see the application.)
double next_glide_step(int cells, float shown, float progress, double now);

// The moment after `now` at which the running bar next changes by itself while the record stays as
// it is: the gap's next cell, the head cell's blink, or the glide's next step; NEVER for none.
double next_running_step(int cells, float shown, float progress, bool indeterminate, double now);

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
