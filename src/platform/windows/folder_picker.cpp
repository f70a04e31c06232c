#include "platform/folder_picker.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <string>
#include <system_error>

#include "platform/windows/com_pointer.h"
#include "platform/windows/interface_window.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// The start folder without the "\\?\" prefix of a long path, as the dialog wants it; nothing
// when the path is empty, holds a code unit that forms no character or names no folder.
std::optional<std::wstring> usable_start(const fs::path& start) {
    std::wstring text = start.native();
    if (text.starts_with(LR"(\\?\)"))
        text.erase(0, 4);
    if (text.empty() || windows::wide_from_utf8(windows::utf8_from_wide(text)) != text)
        return std::nullopt;
    std::error_code error;
    if (!fs::is_directory(fs::path(text), error))
        return std::nullopt;
    return text;
}

void set_start_folder(IFileOpenDialog* dialog, const fs::path& start) {
    const std::optional<std::wstring> folder = usable_start(start);
    if (!folder)
        return;
    windows::ComPointer<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder->c_str(), nullptr, IID_IShellItem,
                                              item.out_void()))) {
        dialog->SetFolder(item.get());
    }
}

// While the dialog owned it, the window was disabled and heard nothing of the pointer, so it may
// still believe the pointer is over "[CHANGER]" and draw that as hovered long after the pointer
// left. A move at the pointer's place lets it catch up: the toolkit asks to hear when the pointer
// leaves, which Windows tells at once when the pointer is elsewhere already.
void catch_up_with_pointer(HWND owner) {
    POINT point;
    if (owner == nullptr || !GetCursorPos(&point) || !ScreenToClient(owner, &point))
        return;
    PostMessageW(owner, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

}  // namespace

std::optional<fs::path> pick_folder(const fs::path& start, std::string_view title) {
    windows::enter_apartment();
    windows::ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, dialog.out_void()))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM))) {
        return std::nullopt;
    }
    set_start_folder(dialog.get(), start);
    dialog->SetTitle(windows::wide_from_utf8(title).c_str());
    // Owned by the program's window, so that it stays in front of it and the window takes no
    // clicks meanwhile; the thread draws nothing until it closes.
    const HWND owner = windows::interface_window();
    const HRESULT shown = dialog->Show(owner);
    catch_up_with_pointer(owner);
    if (FAILED(shown))
        return std::nullopt;  // cancelled, or it could not be shown
    windows::ComPointer<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.out())))
        return std::nullopt;
    wchar_t* name = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &name)) || name == nullptr)
        return std::nullopt;
    fs::path folder(name);
    CoTaskMemFree(name);
    return folder;
}

}  // namespace zv::platform
