#include <windows.h>

#include <cerrno>

#include "platform/system_failure_native.h"
#include "platform/windows/system_error_text.h"

namespace zv::platform {

namespace {

// Codes MinGW-w64's headers lack: the antivirus found a threat in the file
// (ERROR_VIRUS_INFECTED) or removed it as one (ERROR_VIRUS_DELETED), and App Control for
// Business (formerly Windows Defender Application Control) refused the program
// (ERROR_SYSTEM_INTEGRITY_POLICY_VIOLATION).
constexpr int kVirusInfected = 225;
constexpr int kVirusDeleted = 226;
constexpr int kPolicyViolation = 4551;

}  // namespace

// The C runtime's calls (_wrename and the like) turn a sharing violation into EACCES.
bool errno_held_for_a_moment(int value) {
    return value == EACCES || value == EBUSY;
}

SystemFailure native_failure(int value) {
    switch (value) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return SystemFailure::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return SystemFailure::InUse;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return SystemFailure::NameTooLong;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SystemFailure::DiskFull;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return SystemFailure::AlreadyExists;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return SystemFailure::NotFound;
        case ERROR_INVALID_NAME:
            return SystemFailure::NameRefused;
        case kVirusInfected:
        case kVirusDeleted:
            return SystemFailure::VirusFound;
        case kPolicyViolation:
            return SystemFailure::PolicyBlocked;
        default:
            return SystemFailure::Other;
    }
}

// The C++ library's own words for these codes are not the system's.
std::string native_words(int value) {
    return windows::system_error_text(static_cast<unsigned long>(value));
}

// A scanner opens a new file without sharing it; a file whose deletion is pending answers a
// refused access until the last handle on it closes.
bool native_held_for_a_moment(int value) {
    return value == ERROR_SHARING_VIOLATION || value == ERROR_LOCK_VIOLATION ||
           value == ERROR_ACCESS_DENIED;
}

}  // namespace zv::platform
