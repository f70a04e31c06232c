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
