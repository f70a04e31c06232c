#pragma once
// The user this process runs as, as its access token names them. Any thread.
#include <string>
#include <vector>

#include "platform/result.h"

namespace zv::platform::windows {

struct ProcessUser {
    std::vector<unsigned char> sid;  // the user's security identifier, as the system stores it
    bool elevated = false;           // the token carries the administrators' full rights
};

// The error is the system's words.
Result<ProcessUser> process_user();

// The user's security identifier as text ("S-1-5-21-…"); the error is the system's words.
Result<std::wstring> process_user_text();

}  // namespace zv::platform::windows
