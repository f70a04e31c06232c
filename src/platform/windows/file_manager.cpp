#include "platform/file_manager.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/file_manager_steps.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// The shell's calls want a single-threaded apartment on the calling thread, for as long as they
// run; a thread that already has one keeps it.
class ComApartment {
  public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }

  private:
    HRESULT result_;
};

}  // namespace

// Windows paths as "file" URIs: "file:///C:/..." for a drive, "file://server/share/..." for a
// share; the drive's colon stays.
std::string file_uri(const fs::path& path) {
    // Separators turned by hand: the library's generic form loses a share's second slash.
    std::wstring generic = path.native();
    std::replace(generic.begin(), generic.end(), L'\\', L'/');
    std::string text = windows::utf8_from_wide(generic);
    std::string uri = "file:";
    if (text.starts_with("//")) {
        text.erase(0, 2);
        uri += "//";
    } else {
        uri += "///";
        if (text.size() >= 2 && text[1] == ':') {
            uri += text.substr(0, 2);
            text.erase(0, 2);
        }
    }
    append_percent_encoded(uri, text);
    return uri;
}

// The file manager's window on the file's folder, with the file selected. The path goes to the
// shell as an item, never through a command line, so commas, quotes and spaces in it are just
// characters. The shell starts or asks the file manager and returns once it has the request.
bool show_selected(const fs::path& file) {
    ComApartment apartment;
    const fs::path native = fs::path(file).make_preferred();
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(native.c_str());
    if (item == nullptr)
        return false;
    const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ILFree(item);
    return SUCCEEDED(shown);
}

bool open_folder(const fs::path& folder) {
    ComApartment apartment;
    const fs::path native = fs::path(folder).make_preferred();
    // ShellExecute reports success with a value above 32.
    const HINSTANCE opened =
        ShellExecuteW(nullptr, L"open", native.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(opened) > 32;
}

}  // namespace zv::platform
