#include "support/environment_variable.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace zv::test {
namespace {

std::wstring wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

}  // namespace

// The texts are UTF-8, so the wide calls take them. The C runtime's copy, which getenv reads,
// cannot hold an empty value (an empty value removes the variable there); the process
// environment, which the program reads and children inherit, is set exactly.
void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_name = wide(name);
    const std::wstring wide_value = value ? wide(*value) : std::wstring();
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
    SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
}

// Read from the process environment, which holds empty values, not from the C runtime's copy.
std::optional<std::string> environment_variable(const std::string& name) {
    const std::wstring wide_name = wide(name);
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wide_name.c_str(), value.data(), size));
    const int length = WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), text.data(),
                        length, nullptr, nullptr);
    return text;
}

}  // namespace zv::test
