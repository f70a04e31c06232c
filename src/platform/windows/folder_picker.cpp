#include "platform/folder_picker.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <string>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// One COM interface pointer with one owner.
template <class Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    Interface** out() { return &pointer_; }
    void** out_void() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

// The dialog needs a single-threaded apartment on the interface thread. It is entered on the
// first call and kept for the program's life, since the same thread asks again later; a thread
// that some library already put in an apartment keeps that one, and the dialog still works.
void enter_apartment() {
    static const HRESULT entered =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)entered;
}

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
    ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder->c_str(), nullptr, IID_IShellItem,
                                              item.out_void()))) {
        dialog->SetFolder(item.get());
    }
}

// The program's window: the visible top-level window of the calling thread (the toolkit's own
// helper window is hidden); null when there is none.
HWND owner_window() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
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

std::optional<fs::path> pick_folder(const fs::path& start) {
    enter_apartment();
    ComPtr<IFileOpenDialog> dialog;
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
    dialog->SetTitle(windows::wide_from_utf8(FOLDER_PICKER_TITLE).c_str());
    // Owned by the program's window, so that it stays in front of it and the window takes no
    // clicks meanwhile; the thread draws nothing until it closes.
    const HWND owner = owner_window();
    const HRESULT shown = dialog->Show(owner);
    catch_up_with_pointer(owner);
    if (FAILED(shown))
        return std::nullopt;  // cancelled, or it could not be shown
    ComPtr<IShellItem> chosen;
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
