// The drawing yardstick of the window benchmarks: a bare Dear ImGui window on GLFW and OpenGL 3,
// 980 × 620 like the program's, that builds, renders and presents a screen of the same kind at
// every display refresh (60 per second where the driver gives no vsync) for the given number of
// seconds: a large title, a link field, a format button, a download button, a block bar that
// fills, the lines above and below it, a folder line and a footer, black on white (see
// paced_window.h for the pacing and the frame log).
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "paced_window.h"

namespace {

constexpr ImU32 kInk = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kPale = IM_COL32(200, 200, 200, 255);

// One frame of the screen, `t` seconds after the start: everything drawn anew.
void draw_screen(double t, char* link, int link_size) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    draw->AddText(font, 64.0f, ImVec2(60, 60), kInk, "ZOVEZAVORAROVERO");
    draw->AddText(font, 20.0f, ImVec2(60, 140), kInk, "VIDEO EN MP4, MP3 OU WAV");

    ImGui::SetCursorPos(ImVec2(60, 240));
    ImGui::SetNextItemWidth(520);
    ImGui::InputText("##url", link, static_cast<size_t>(link_size));
    ImGui::SameLine();
    ImGui::Button("MP4  VIDEO 1080P", ImVec2(160, 40));
    ImGui::SameLine();
    ImGui::Button("TELECHARGER", ImVec2(160, 40));

    // The bar: 40 blocks, filled as the time goes, with the texts above and below.
    const float fill = static_cast<float>(std::fmod(t / 20.0, 1.0));
    char percent[32];
    std::snprintf(percent, sizeof percent, "%03d%%", static_cast<int>(std::lround(fill * 100.0)));
    draw->AddText(font, 20.0f, ImVec2(60, 330), kInk, "UNE VIDEO QUI SE TELECHARGE");
    draw->AddText(font, 20.0f, ImVec2(860, 330), kInk, percent);
    const int filled = static_cast<int>(fill * 40.0f);
    for (int i = 0; i < 40; ++i) {
        const ImVec2 a(60.0f + i * 21.5f, 360.0f), b(78.0f + i * 21.5f, 396.0f);
        if (i < filled)
            draw->AddRectFilled(a, b, kInk);
        else
            draw->AddRect(a, b, kPale);
    }
    char below[64];
    std::snprintf(below, sizeof below, "TELECHARGEMENT  %.1f MO/S", 1.5 + std::sin(t));
    draw->AddText(font, 16.0f, ImVec2(60, 410), kInk, below);

    draw->AddText(font, 16.0f, ImVec2(60, 520), kInk, "DOSSIER : /home/utilisateur/Videos");
    draw->AddText(font, 14.0f, ImVec2(60, 580), kPale, "YT-DLP 2026.10.26  FFMPEG 5.1");
    ImGui::End();
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!glfwInit())
        return 1;
    GLFWwindow* window = zv::bench::open_paced_window("imgui");
    if (window == nullptr)
        return 1;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.FrameRounding = 0.0f;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(1, 1, 1, 1);
    style.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");

    char link[512] = "https://www.example.org/watch?v=0123456789";
    zv::bench::run_paced(window, seconds, [window, &link](double t) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        draw_screen(t, link, sizeof link);
        ImGui::Render();
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    });
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
