#pragma once
// A mark that the program runs, which its installer and uninstaller look for before they replace
// or remove its files: Windows cannot replace an executable that runs, and an uninstaller that
// went on would remove the uninstall entry and leave the program's file behind.
#include <string>

namespace zv::platform {

// Interface thread, once at start, kept until the program ends. Windows: holds the mutex
// "Local\" + `name` (this session's namespace, where an installer run by the same user looks),
// which the system releases when the process ends however it ends; a second copy of the
// program holds it too. Linux: nothing, the package manager replaces a running program's files
// safely. A mark that cannot be made is no error: the program runs without it.
class RunningMark {
  public:
    explicit RunningMark(const std::string& name);
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

  private:
    void* handle_ = nullptr;
};

}  // namespace zv::platform
