/*
 * Flattens draw data into bytes and compares them with those of the last picture accepted, to tell
 * whether a frame needs presenting and which pixels may differ. Bytes and triangles each have a
 * shown and a drawing buffer, swapped when a picture is accepted so that their storage is reused.
 * A frame found equal leaves the shown pair alone.
 */
#include "app/picture_on_screen.h"

#include <cstring>
#include <type_traits>

namespace zv::app {
namespace {

template <typename T>
void append(std::vector<std::byte>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// The count goes ahead of the elements, so that lists split differently cannot flatten to the same
// bytes.
template <typename T>
void append_all(std::vector<std::byte>& out, const ImVector<T>& values) {
    append(out, values.Size);
    const auto* bytes = reinterpret_cast<const std::byte*>(values.Data);
    out.insert(out.end(), bytes, bytes + sizeof(T) * values.Size);
}

// The three ImVec2 that flatten writes first; its order and this size must change together.
constexpr std::size_t HEADER_BYTES = sizeof(ImVec2) * 3;

// Everything that decides the rendered pixels, field by field (the structures hold padding).
void flatten(const ImDrawData& data, std::vector<std::byte>& out) {
    out.clear();
    append(out, data.DisplayPos);
    append(out, data.DisplaySize);
    append(out, data.FramebufferScale);
    append(out, data.CmdListsCount);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        append_all(out, list.VtxBuffer);
        append_all(out, list.IdxBuffer);
        append(out, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            append(out, cmd.ClipRect);
            append(out, cmd.TextureId);
            append(out, cmd.VtxOffset);
            append(out, cmd.IdxOffset);
            append(out, cmd.ElemCount);
            append(out, cmd.UserCallback);
            append(out, cmd.UserCallbackData);
        }
    }
}

}  // namespace

bool PictureOnScreen::take_if_changed(const ImDrawData& data) {
    flatten(data, drawing_);
    // Comparing the sizes first keeps memcmp within both buffers.
    if (valid_ && drawing_.size() == shown_.size() &&
        std::memcmp(drawing_.data(), shown_.data(), shown_.size()) == 0)
        return false;
    const bool in_part = drawn_triangles(data, drawing_triangles_);
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // The display's size and scale lead the flattened data: the same there, the same framebuffer.
    const bool same_display =
        valid_ && shown_.size() >= HEADER_BYTES && drawing_.size() >= HEADER_BYTES &&
        std::memcmp(drawing_.data(), shown_.data(), HEADER_BYTES) == 0;
    // An area is worked out only if both pictures can be drawn in part on the same display.
    // Otherwise the whole framebuffer counts: 800 by 600 at scale 1.5 gives a box of 1200 by 900.
    // The `app::` is needed because the member of the same name hides the free function.
    changed_ = same_display && in_part && shown_in_part_
                   ? app::changed_area(shown_triangles_, drawing_triangles_, width, height)
                   : PixelBox{0, 0, width, height};
    // Swapped only now, since the comparison above needs the old triangles and the new ones.
    shown_triangles_.swap(drawing_triangles_);
    shown_in_part_ = in_part;
    shown_.swap(drawing_);
    valid_ = true;
    return true;
}

}  // namespace zv::app
