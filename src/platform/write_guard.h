#pragma once
// What, besides a folder's rights, may refuse to let this program write a file on this system.
// The words for the user are the job's (see error_classifier.cpp).
namespace zv::platform {

enum class WriteGuard {
    FolderRights,            // only the rights of the folder and the file decide
    ControlledFolderAccess,  // Windows Security refuses programs it does not know, whatever the
                             // rights say, in the folders it protects
};

// Any thread; a constant.
extern const WriteGuard WRITE_GUARD;

}  // namespace zv::platform
