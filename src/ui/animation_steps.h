#pragma once
// Whole steps of an animation's progress.
#include <cmath>

namespace zv::ui {

// floor(x), but a value a rounding error short of a whole number counts as that number, so a
// step falls due exactly at its moment (1.2 − 1.0 is 0.19999999999999996 in binary).
inline double floor_steps(double x) {
    return std::floor(x + 1e-9);
}

// Whether `elapsed` seconds have reached `moment`, with the same allowance as floor_steps.
inline bool reached(double elapsed, double moment) {
    return elapsed + 1e-9 >= moment;
}

}  // namespace zv::ui
