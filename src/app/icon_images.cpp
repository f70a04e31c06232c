#include "app/icon_images.h"

#include <algorithm>
#include <cmath>

#include "app/icon_rows.h"

namespace zv::app {
namespace {

constexpr int FULL = 256;

// One channel of the full-size picture: 1 where lit, 0 where dark.
std::vector<float> full_picture() {
    constexpr int cell = FULL / ICON_CELLS;
    std::vector<float> lit(FULL * FULL);
    for (int y = 0; y < FULL; ++y) {
        for (int x = 0; x < FULL; ++x) {
            lit[y * FULL + x] = ICON_ROWS[y / cell][x / cell] == '#' ? 1.0f : 0.0f;
        }
    }
    return lit;
}

// Weights of the source pixels that make output pixel `i`: a triangle centred on the output
// pixel's centre, reaching one output pixel out on each side.
std::vector<std::pair<int, float>> taps(int i, double ratio) {
    const double centre = (i + 0.5) * ratio;
    const double radius = ratio;
    std::vector<std::pair<int, float>> weights;
    double total = 0.0;
    const int first = std::max(0, static_cast<int>(std::floor(centre - radius)));
    const int last = std::min(FULL - 1, static_cast<int>(std::ceil(centre + radius)));
    for (int s = first; s <= last; ++s) {
        const double weight = std::max(0.0, 1.0 - std::abs(s + 0.5 - centre) / radius);
        if (weight > 0.0) {
            weights.emplace_back(s, static_cast<float>(weight));
            total += weight;
        }
    }
    for (auto& [source, weight] : weights)
        weight = static_cast<float>(weight / total);
    return weights;
}

}  // namespace

std::vector<std::uint8_t> icon_image(int size) {
    const std::vector<float> lit = full_picture();
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size * 4);
    if (size == FULL) {
        for (float value : lit) {
            const std::uint8_t v = value > 0.5f ? 255 : 0;
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
        return pixels;
    }
    const double ratio = static_cast<double>(FULL) / size;
    std::vector<std::vector<std::pair<int, float>>> filter(size);
    for (int i = 0; i < size; ++i)
        filter[i] = taps(i, ratio);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum = 0.0f;
            for (const auto& [sy, wy] : filter[y]) {
                for (const auto& [sx, wx] : filter[x])
                    sum += wy * wx * lit[sy * FULL + sx];
            }
            const auto level =
                static_cast<std::uint8_t>(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255));
            pixels.insert(pixels.end(), {level, level, level, 255});
        }
    }
    return pixels;
}

}  // namespace zv::app
