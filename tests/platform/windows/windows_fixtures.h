#pragma once
// Small fixtures of the Windows platform tests: environment variables changed for one test, the
// user's security identifier, a fresh folder, and the stand-in program built beside the tests.
#include <windows.h>

#include <sddl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/folders.h"

namespace zv::test {

// Sets, empties or unsets variables for the lifetime of the object and restores them after.
// _wputenv changes the C runtime's copy and the system's alike; a variable set to nothing exists
// only in the system's copy, which the C runtime cannot hold.
class ScopedVariables {
  public:
    ScopedVariables() = default;
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;
    ~ScopedVariables() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            apply(it->first, it->second);
    }

    ScopedVariables& set(const std::wstring& name, std::optional<std::wstring> value) {
        saved_.emplace_back(name, current(name));
        apply(name, value);
        return *this;
    }

  private:
    static std::optional<std::wstring> current(const std::wstring& name) {
        std::wstring value(32768, L'\0');
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), 32768);
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;
        value.resize(length);
        return value;
    }
    static void apply(const std::wstring& name, const std::optional<std::wstring>& value) {
        _wputenv((name + L"=" + value.value_or(L"")).c_str());
        if (value && value->empty())
            SetEnvironmentVariableW(name.c_str(), L"");
    }

    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// The security identifier of the user the test runs as, as text ("S-1-5-21-…"); empty when the
// token cannot be read.
inline std::wstring user_sid_text() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::vector<unsigned char> record(256);
    DWORD size = 0;
    const bool read = GetTokenInformation(token, TokenUser, record.data(),
                                          static_cast<DWORD>(record.size()), &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    if (!read ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(record.data())->User.Sid, &text))
        return {};
    std::wstring copy(text);
    LocalFree(text);
    return copy;
}

// A fresh folder in the system's temporary folder, removed with everything in it at the end.
class TestFolder {
  public:
    TestFolder() {
        static int made = 0;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("zv-win-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now) +
                 "-" + std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const {
        return path_ / child;
    }

  private:
    std::filesystem::path path_;
};

// The stand-in program (stand_in.cpp), which the build puts beside the test programs.
inline std::filesystem::path stand_in() {
    return *platform::program_dir() / "zv_stand_in.exe";
}

}  // namespace zv::test
