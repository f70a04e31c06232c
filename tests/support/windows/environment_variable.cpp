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

}  // namespace zv::test
