#pragma once
// The real toolkit without a window, for the screen's tests: a context with the program's fonts
// (from the embedded data) and style, frames whose display size, pointer and frame time the test
// sets, and the draw lists read back as quads. Only the window and interface tests use it (they
// link the GUI library); it is header-only so the core tests never see the toolkit.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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
    ImVec2 uv_min, uv_max;   // where a glyph lies in the font texture
    ui::Rect clip;           // the command's clip rectangle
    int list = 0;            // index of the draw list, bottom first (empty lists are left out)
    std::string_view layer;  // the window that drew it: "screen", "menu" or "fx"
};

class HeadlessScreen {
  public:
    explicit HeadlessScreen(ImVec2 display = {980.0f, 620.0f}) : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        // Every key is its own index in the key state, as a backend would map its key codes.
        for (int key = 0; key < ImGuiKey_COUNT; ++key)
            io.KeyMap[key] = key;
        app::install_fonts(io);
        app::apply_style(ImGui::GetStyle());
        io.Fonts->GetTexDataAsAlpha8(&atlas_pixels_, &atlas_width_, &atlas_height_);
    }
    ~HeadlessScreen() { ImGui::DestroyContext(context_); }
    // After the atlas was built again (new fallback glyphs), read its pixels anew.
    void reload_atlas() {
        io().Fonts->GetTexDataAsAlpha8(&atlas_pixels_, &atlas_width_, &atlas_height_);
    }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }
    ui::FontBook fonts() const { return ui::FontBook(*ImGui::GetIO().Fonts); }
    void set_display(ImVec2 size) { io().DisplaySize = size; }
    void set_pointer(ImVec2 position) { io().MousePos = position; }
    void forget_pointer() { io().MousePos = ImVec2(-FLT_MAX, -FLT_MAX); }
    // The primary pointer button, held down or not from the next frame on.
    void set_button(bool down) { io().MouseDown[0] = down; }
    void set_key(ImGuiKey key, bool down) { io().KeysDown[key] = down; }
    // Characters typed before the next frame.
    void type(const std::string& text) { io().AddInputCharactersUTF8(text.c_str()); }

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
                    quad.layer = list._OwnerName != nullptr ? list._OwnerName : "";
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

    // A line of text as one font drew it: the characters of glyph quads on one baseline and in
    // one colour, in order, with the blanks between them counted from the monospaced advance.
    // Runs more than four blanks apart are separate texts.
    struct DrawnText {
        std::string text;  // UTF-8
        ui::Rect box;      // of the inked glyphs
        ImU32 colour = 0;
        std::string_view layer;
    };
    static std::vector<DrawnText> drawn_texts(const std::vector<Quad>& quads, const ImFont& font) {
        struct Placed {
            const Quad* quad;
            const ImFontGlyph* glyph;
            float origin_x, origin_y;
        };
        std::vector<Placed> placed;
        for (const Quad& q : quads) {
            if (q.solid)
                continue;
            for (const ImFontGlyph& g : font.Glyphs) {
                if (q.uv_min.x == g.U0 && q.uv_min.y == g.V0 && g.Visible) {
                    placed.push_back({&q, &g, q.rect.left - g.X0, q.rect.top - g.Y0});
                    break;
                }
            }
        }
        // By line, then by colour (a text drawn again over itself in another colour stays two
        // texts), then from left to right.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            if (a.origin_y != b.origin_y)
                return a.origin_y < b.origin_y;
            if (a.quad->colour != b.quad->colour)
                return a.quad->colour < b.quad->colour;
            return a.origin_x < b.origin_x;
        });
        const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
        const float advance = space != nullptr ? space->AdvanceX : font.FontSize / 2.0f;
        std::vector<DrawnText> texts;
        const Placed* previous = nullptr;
        for (const Placed& p : placed) {
            const float gap = previous != nullptr && previous->origin_y == p.origin_y &&
                                      previous->quad->colour == p.quad->colour
                                  ? (p.origin_x - previous->origin_x) / advance - 1.0f
                                  : 1e9f;
            if (gap > 4.5f) {
                texts.push_back({"", p.quad->rect, p.quad->colour, p.quad->layer});
            } else {
                texts.back().text.append(static_cast<std::size_t>(std::max(0.0f, gap + 0.5f)), ' ');
            }
            DrawnText& text = texts.back();
            append_utf8(text.text, p.glyph->Codepoint);
            text.box.left = std::min(text.box.left, p.quad->rect.left);
            text.box.top = std::min(text.box.top, p.quad->rect.top);
            text.box.right = std::max(text.box.right, p.quad->rect.right);
            text.box.bottom = std::max(text.box.bottom, p.quad->rect.bottom);
            previous = &p;
        }
        return texts;
    }

    // Solid quads of exactly this rectangle and colour.
    static int count_fills(const std::vector<Quad>& quads, const ui::Rect& rect, ImU32 colour) {
        return static_cast<int>(std::count_if(quads.begin(), quads.end(), [&](const Quad& q) {
            return q.solid && q.rect == rect && q.colour == colour;
        }));
    }

  private:
    static void append_utf8(std::string& out, unsigned int c) {
        char bytes[5] = {};
        ImTextCharToUtf8(bytes, c);
        out += bytes;
    }

    ImGuiContext* context_;
    unsigned char* atlas_pixels_ = nullptr;
    int atlas_width_ = 0;
    int atlas_height_ = 0;
};

}  // namespace zv::test
