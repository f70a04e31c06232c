// The font atlas the window builds before its first frame: the program's fonts installed and
// rasterised into the pixels that become the texture, as the window shell asks for them.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "app/fonts.h"

namespace {

void BM_FirstAtlas(benchmark::State& state) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    for (auto _ : state) {
        io.Fonts->Clear();
        zv::app::install_fonts(io);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        benchmark::DoNotOptimize(pixels);
        state.counters["width"] = width;
        state.counters["height"] = height;
        state.counters["glyphs"] = [&] {
            int glyphs = 0;
            for (const ImFont* font : io.Fonts->Fonts)
                glyphs += font->Glyphs.Size;
            return glyphs;
        }();
    }
    ImGui::DestroyContext();
}
BENCHMARK(BM_FirstAtlas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
