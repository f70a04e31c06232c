/*
 * Draws the menu afresh each frame and reports what the user did in a MenuResult, leaving the
 * format and the open state for the caller to change. The time since the toggle gives the number
 * of unfolded rows, and that number bounds the painting, the pointer hits and the keyboard choice
 * alike. Pointer input is handled inside the row loop; closing and the keyboard choice come after
 * it, because they depend on whether a row was already chosen.
 */
#include "ui/format_menu.h"

#include <algorithm>
#include <string>

#include "ui/animation_steps.h"
#include "ui/palette.h"
#include "ui/pointer_shape.h"

namespace zv::ui {
namespace {

constexpr float kRows = static_cast<float>(job::kMenuRows.size());

}  // namespace

Rect menu_rect(const ScreenLayout& layout) {
    const float right = layout.format_button.right;
    const float top = layout.row_bottom + 8.0f;
    return {right - MENU_WIDTH, top, right, top + MENU_ITEM_HEIGHT * kRows};
}

int unfolded_items(double since_toggle) {
    // At 0.09 seconds, 0.09 / 0.04 is 2.25, floored to 2, plus 1 gives 3 items; the clamp holds
    // the count at the full menu from then on.
    const double shown = floor_steps(since_toggle / MENU_UNFOLD_STEP) + 1.0;
    return static_cast<int>(std::clamp(shown, 1.0, static_cast<double>(kRows)));
}

namespace {

// Edges included, unlike Rect::contains.
bool within(const Rect& r, ImVec2 p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

MenuResult draw_format_menu(const Painter& menu, const ScreenLayout& layout,
                            job::OutputFormat current, double toggled_at, double t,
                            bool toggled_now, std::optional<int> keyboard_item) {
    MenuResult result;
    const Rect full = menu_rect(layout);
    const int unfolded = unfolded_items(t - toggled_at);
    result.unfolding = unfolded < static_cast<int>(job::kMenuRows.size());
    const Rect shown{full.left, full.top, full.right, full.top + MENU_ITEM_HEIGHT * unfolded};

    dither_under(menu, shown.moved(4.0f, 4.0f), shown);
    fill_rect(menu, shown, Paper);

    // Without a valid position the pointer would count as outside, and a release would close the
    // menu.
    const bool pointer_known = ImGui::IsMousePosValid();
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool click_now = ImGui::IsMouseReleased(ImGuiMouseButton_Left) && !toggled_now;
    // The MP4 row stands for the video of the current height, 1080 lines after an audio format.
    const job::OutputFormat video = job::is_audio(current) ? job::OutputFormat::Mp4 : current;
    for (int i = 0; i < unfolded; ++i) {
        // Row 0 takes the current height instead of its table entry, which is also what lets the
        // current-format mark match a video of another height.
        const job::OutputFormat format = i == 0 ? video : job::kMenuRows[i];
        const Rect item{full.left, full.top + MENU_ITEM_HEIGHT * i, full.right,
                        full.top + MENU_ITEM_HEIGHT * (i + 1)};
        const float y = (item.top + item.bottom) / 2.0f;
        const bool pointed = pointer_known && within(item, pointer);
        // An empty keyboard_item equals no index, so it highlights nothing. Pointer and keyboard
        // can light two different rows at once.
        const bool hovered = pointed || keyboard_item == i;
        const ImU32 colour = hovered ? Paper : Ink;
        fill_rect(menu, item, hovered ? Ink : Paper);
        if (pointed) {
            request_pointer(PointerShape::Hand);
            if (click_now)
                result.chosen = format;
        }
        if (i == 0 && hovered) {
            // The height steps with the arrows beside the row's words, or the wheel over it.
            const ImGuiIO& io = ImGui::GetIO();
            const auto pressed = [](ImGuiKey key) {
                return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true);
            };
            // Left and right together cancel out. The wheel counts just under the pointer, not on
            // a row lit by the keyboard, and its fraction is dropped: 0.5 gives no step.
            const int steps = (pressed(ImGuiKey_RightArrow) ? 1 : 0) -
                              (pressed(ImGuiKey_LeftArrow) ? 1 : 0) +
                              (pointed ? static_cast<int>(io.MouseWheel) : 0);
            // At the end of the range stepping returns the same format, and then nothing is
            // reported.
            if (steps != 0 && !toggled_now && job::stepped_height(video, steps) != video)
                result.stepped = job::stepped_height(video, steps);
        }
        if (format == current)
            fill_rect(menu, {full.left + 17.0f, y - 3.0f, full.left + 23.0f, y + 3.0f}, colour);
        draw_text(menu, ImVec2(full.left + 38.0f, y), Anchor::LeftCentre, job::format_label(format),
                  Face::Body, MENU_LABEL_SIZE, colour);
        draw_text(menu, ImVec2(full.right - 16.0f, y), Anchor::RightCentre,
                  i == 0 && hovered ? "< " + std::string(job::format_sublabel(format)) + " >"
                                    : std::string(job::format_sublabel(format)),
                  Face::Body, MENU_SUBLABEL_SIZE, hovered ? Paper : Muted);
    }
    inset_frame(menu, shown, 1.0f);

    // The full height counts even while unfolding, so a click on an item not shown yet neither
    // chooses it nor closes the menu.
    if (!result.chosen && click_now && pointer_known) {
        // A click on the format button is left to that button, which reports it itself; closing
        // here as well would act on one click twice.
        result.close = !within(full, pointer) && !within(layout.format_button, pointer);
    }
    // Escape is tested apart from the pointer, so close can be set in the same frame as chosen or
    // stepped.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        result.close = true;
    const bool choose = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false) ||
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space), false);
    // A pointer choice made in this frame wins over the keys, and an index outside the unfolded
    // rows is ignored.
    if (!result.chosen && !toggled_now && keyboard_item && *keyboard_item >= 0 &&
        *keyboard_item < unfolded && choose)
        result.chosen = *keyboard_item == 0 ? video : job::kMenuRows[*keyboard_item];
    return result;
}

}  // namespace zv::ui
