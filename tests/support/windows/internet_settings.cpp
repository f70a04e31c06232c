/*
 * Builds the connection record in memory, writes it under a registry key named after this process,
 * then redirects the process's HKEY_CURRENT_USER to that key. The order matters: the record is in
 * place before the redirection starts, and the destructor ends the redirection before it deletes
 * the key, whose path is relative to the real HKEY_CURRENT_USER.
 */
#include "support/windows/internet_settings.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::test {
namespace {

constexpr const wchar_t* kConnections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* kRecord = L"DefaultConnectionSettings";

// The record's version, its change counter, then its flags: a direct connection is always
// allowed; a proxy server, a setup script and detection each add their own.
constexpr std::uint32_t kVersion = 0x46;
constexpr std::uint32_t kDirect = 1, kProxy = 2, kScript = 4, kDetect = 8;

// Lowest byte first: 0x46 becomes 46 00 00 00.
void append_word(std::vector<std::uint8_t>& record, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        record.push_back(static_cast<std::uint8_t>(word >> shift));
}

// Each text is its length, then its bytes (ASCII, without an end mark).
void append_text(std::vector<std::uint8_t>& record, const std::string& text) {
    append_word(record, static_cast<std::uint32_t>(text.size()));
    record.insert(record.end(), text.begin(), text.end());
}

// With only the proxy "a:80" set, the flags are 1 | 2 = 3 and the record is 12 + 8 + 4 + 4 + 32 =
// 60 bytes long. An empty text still writes its length of 0, since a reader finds each field only
// by walking over those before it.
std::vector<std::uint8_t> record_of(const InternetSettings& settings) {
    std::uint32_t flags = kDirect;
    if (!settings.proxy.empty())
        flags |= kProxy;
    if (!settings.script_url.empty())
        flags |= kScript;
    if (settings.detect)
        flags |= kDetect;
    std::vector<std::uint8_t> record;
    append_word(record, kVersion);
    append_word(record, 0);
    append_word(record, flags);
    append_text(record, settings.proxy);
    append_text(record, settings.bypass);
    append_text(record, settings.script_url);
    // What follows holds the results of the last detection, which are none.
    record.resize(record.size() + 32, 0);
    return record;
}

}  // namespace

// The process id in the name keeps test programs that run at the same time out of each other's
// keys.
ScopedInternetSettings::ScopedInternetSettings(const InternetSettings& settings)
    : own_key_(L"Software\\ZovezaVorarovero tests\\Internet settings " +
               std::to_wstring(GetCurrentProcessId())) {
    HKEY own = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, own_key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &own, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("no key of the test's own can be made");
    HKEY connections = nullptr;
    LSTATUS status = RegCreateKeyExW(own, kConnections, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     &connections, nullptr);
    // From here `status` carries the first failure past the remaining steps, so that both keys are
    // closed before the throw.
    if (status == ERROR_SUCCESS) {
        const std::vector<std::uint8_t> record = record_of(settings);
        status = RegSetValueExW(connections, kRecord, 0, REG_BINARY, record.data(),
                                static_cast<DWORD>(record.size()));
        RegCloseKey(connections);
    }
    // The system keeps its own reference to the key, so `own` can be closed straight after.
    if (status == ERROR_SUCCESS)
        status = RegOverridePredefKey(HKEY_CURRENT_USER, own);
    RegCloseKey(own);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("the Internet settings cannot be written");
}

ScopedInternetSettings::~ScopedInternetSettings() {
    // Null brings back the real HKEY_CURRENT_USER; until then own_key_ would be looked up inside
    // the key it names.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, own_key_.c_str());
}

}  // namespace zv::test
