#pragma once
// Logical pixels, origin at the top-left corner of the window's client area, y downwards.
#include <imgui.h>

namespace zv::ui {

// Given by its minimum corner (left, top) and maximum corner (right, bottom).
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    ImVec2 min() const { return {left, top}; }
    ImVec2 max() const { return {right, bottom}; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(ImVec2 p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    Rect grown(float margin) const {
        return {left - margin, top - margin, right + margin, bottom + margin};
    }
    Rect moved(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect intersected(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersected(const Rect& other) const {
    Rect r{left > other.left ? left : other.left, top > other.top ? top : other.top,
           right < other.right ? right : other.right,
           bottom < other.bottom ? bottom : other.bottom};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

}  // namespace zv::ui
