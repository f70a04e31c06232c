/*
 * Steps the keyboard focus through a fixed screen order and reads the keys that drive it. The
 * caller keeps the focus and says which targets are present; nothing is stored here between calls.
 * next_focus tests each candidate in kOrder with has().
 */
#include "ui/keyboard_focus.h"

#include <array>

namespace zv::ui {
namespace {

constexpr std::array<Focus, 7> kOrder = {Focus::Link,  Focus::Format, Focus::Button,
                                         Focus::Error, Focus::Open,   Focus::Retry,
                                         Focus::Change};

bool pressed(ImGuiKey key) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

}  // namespace

bool FocusTargets::has(Focus focus) const {
    switch (focus) {
        case Focus::Link:
            return link;
        case Focus::Format:
            return format;
        case Focus::Button:
            return button;
        case Focus::Open:
            return open;
        case Focus::Change:
            return change;
        case Focus::Retry:
            return retry;
        case Focus::Error:
            return error;
        case Focus::None:
            break;
    }
    return false;
}

Focus next_focus(Focus current, const FocusTargets& present, bool backwards) {
    const int count = static_cast<int>(kOrder.size());
    // Both starting values lie one step outside the array, so the first step lands on index 0, or
    // on 6 when backwards.
    int at = backwards ? count : -1;  // from None: the first (or the last) present
    for (int i = 0; i < count; ++i) {
        if (kOrder[i] == current && present.has(current))
            at = i;
    }
    for (int step = 1; step <= count; ++step) {
        // Adding count brings a negative remainder back into range: one step back from index 0
        // gives -1, then 6. The last step reaches `current` again, so a lone target keeps the
        // focus.
        const int i = ((at + (backwards ? -step : step)) % count + count) % count;
        if (present.has(kOrder[i]))
            return kOrder[i];
    }
    return Focus::None;
}

FocusKeys read_focus_keys() {
    FocusKeys keys;
    // Repeat is on, so a held Tab keeps moving, while pressed() reports a held key once.
    keys.tab = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab), true);
    keys.backwards = ImGui::GetIO().KeyShift;
    keys.activate =
        pressed(ImGuiKey_Space) || pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter);
    return keys;
}

}  // namespace zv::ui
