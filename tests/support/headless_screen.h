#pragma once
// The real toolkit without a window, for the screen's tests: a context with the program's fonts
// (from the embedded data) and style, frames whose display size, pointer and frame time the test
// sets, and the draw lists read back as quads. Only the window and interface tests use it (they
// link the GUI library); it is header-only so the core tests never see the toolkit.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/fonts.h"
#include "app/style.h"
#include "ui/font_book.h"
#include "ui/geometry.h"

namespace zv::test {

// One rectangle the frame drew: a solid fill, or one glyph cut from the font texture.
struct Quad {
    ui::Rect rect;
    ImU32 colour = 0;
    bool solid = false;
    ImVec2 uv_min, uv_max;  // where a glyph lies in the font texture
    ui::Rect clip;          // the command's clip rectangle
    int list = 0;           // index of the draw list: 0 content, 1 "menu", 2 "fx"
};

class HeadlessScreen {
  public:
    explicit HeadlessScreen(ImVec2 display = {980.0f, 620.0f}) : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        app::install_fonts(io);
        app::apply_style(ImGui::GetStyle());
        io.Fonts->GetTexDataAsAlpha8(&atlas_pixels_, &atlas_width_, &atlas_height_);
    }
    ~HeadlessScreen() { ImGui::DestroyContext(context_); }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }
    ui::FontBook fonts() const { return ui::FontBook(*ImGui::GetIO().Fonts); }
    void set_display(ImVec2 size) { io().DisplaySize = size; }
    void set_pointer(ImVec2 position) { io().MousePos = position; }

    // Starts a frame whose frame time is `t`; frames must move forward in time.
    void begin_frame(double t) {
        const double step = t - ImGui::GetTime();
        if (ImGui::GetFrameCount() > 0 && step <= 0.0)
            throw std::logic_error("time must advance");
        io().DeltaTime = static_cast<float>(std::max(step, 0.0));
        ImGui::NewFrame();
    }

    // Ends the frame and reads back everything it drew.
    std::vector<Quad> end_frame() {
        ImGui::Render();
        return quads(*ImGui::GetDrawData());
    }

    // Whether the texel at texture position (x, y) of a glyph quad is inked (coverage ≥ half).
    bool inked(const Quad& quad, int x, int y) const {
        const int u = static_cast<int>(quad.uv_min.x * atlas_width_ + 0.5f) + x;
        const int v = static_cast<int>(quad.uv_min.y * atlas_height_ + 0.5f) + y;
        return atlas_pixels_[v * atlas_width_ + u] >= 128;
    }

    // Every coverage value of a glyph quad's texels.
    std::vector<int> coverage(const Quad& quad) const {
        std::vector<int> values;
        const int u0 = static_cast<int>(quad.uv_min.x * atlas_width_ + 0.5f);
        const int v0 = static_cast<int>(quad.uv_min.y * atlas_height_ + 0.5f);
        const int u1 = static_cast<int>(quad.uv_max.x * atlas_width_ + 0.5f);
        const int v1 = static_cast<int>(quad.uv_max.y * atlas_height_ + 0.5f);
        for (int v = v0; v < v1; ++v) {
            for (int u = u0; u < u1; ++u)
                values.push_back(atlas_pixels_[v * atlas_width_ + u]);
        }
        return values;
    }

    // The horizontal extent of a glyph quad's inked texels, in screen pixels.
    std::pair<float, float> inked_span(const Quad& quad) const {
        const int columns = static_cast<int>(quad.rect.width() + 0.5f);
        const int rows = static_cast<int>(quad.rect.height() + 0.5f);
        int first = columns, last = -1;
        for (int x = 0; x < columns; ++x) {
            for (int y = 0; y < rows; ++y) {
                if (!inked(quad, x, y))
                    continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return {quad.rect.left + first, quad.rect.left + last + 1};
    }

    static std::vector<Quad> quads(const ImDrawData& data) {
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        std::vector<Quad> out;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                if (cmd.UserCallback != nullptr)
                    continue;
                if (cmd.ElemCount % 6 != 0)
                    throw std::logic_error("not a list of quads");
                for (unsigned i = 0; i < cmd.ElemCount; i += 6) {
                    Quad quad;
                    quad.list = l;
                    quad.clip = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
                    bool first = true;
                    for (unsigned k = 0; k < 6; ++k) {
                        const ImDrawVert& v =
                            list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i + k]];
                        if (first) {
                            quad.rect = {v.pos.x, v.pos.y, v.pos.x, v.pos.y};
                            quad.uv_min = quad.uv_max = v.uv;
                            quad.colour = v.col;
                            first = false;
                        }
                        quad.rect.left = std::min(quad.rect.left, v.pos.x);
                        quad.rect.top = std::min(quad.rect.top, v.pos.y);
                        quad.rect.right = std::max(quad.rect.right, v.pos.x);
                        quad.rect.bottom = std::max(quad.rect.bottom, v.pos.y);
                        quad.uv_min = ImVec2(std::min(quad.uv_min.x, v.uv.x),
                                             std::min(quad.uv_min.y, v.uv.y));
                        quad.uv_max = ImVec2(std::max(quad.uv_max.x, v.uv.x),
                                             std::max(quad.uv_max.y, v.uv.y));
                    }
                    quad.solid = quad.uv_min.x == white.x && quad.uv_min.y == white.y &&
                                 quad.uv_max.x == white.x && quad.uv_max.y == white.y;
                    out.push_back(quad);
                }
            }
        }
        return out;
    }

    // The glyph quads whose texture region is the glyph of `c` in `font`.
    static std::vector<Quad> glyphs_of(const std::vector<Quad>& quads, const ImFont& font,
                                       unsigned int c) {
        std::vector<Quad> found;
        const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(c));
        if (glyph == nullptr)
            return found;
        for (const Quad& q : quads) {
            if (!q.solid && q.uv_min.x == glyph->U0 && q.uv_min.y == glyph->V0)
                found.push_back(q);
        }
        return found;
    }

    // The glyph quads drawn from any glyph of `font`.
    static std::vector<Quad> glyphs_in(const std::vector<Quad>& quads, const ImFont& font) {
        std::vector<Quad> found;
        for (const Quad& q : quads) {
            if (q.solid)
                continue;
            for (const ImFontGlyph& g : font.Glyphs) {
                if (q.uv_min.x == g.U0 && q.uv_min.y == g.V0) {
                    found.push_back(q);
                    break;
                }
            }
        }
        return found;
    }

    // Solid quads of exactly this rectangle and colour.
    static int count_fills(const std::vector<Quad>& quads, const ui::Rect& rect, ImU32 colour) {
        return static_cast<int>(std::count_if(quads.begin(), quads.end(), [&](const Quad& q) {
            return q.solid && q.rect == rect && q.colour == colour;
        }));
    }

  private:
    ImGuiContext* context_;
    unsigned char* atlas_pixels_ = nullptr;
    int atlas_width_ = 0;
    int atlas_height_ = 0;
};

}  // namespace zv::test
