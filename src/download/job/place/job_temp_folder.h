#pragma once
// The scratch folder of one job: a folder of its own inside tmp_dir(), so that the jobs of
// several windows never share their partial files and one job's clean-up never takes another's.
// Each job holds a lock on the file "job.lock" in its folder while it lives; a folder whose lock
// is free belongs to no running job (its program ended or crashed) and is removed by the next job.
#include <filesystem>

#include "platform/file_lock.h"
#include "platform/result.h"

namespace zv::job {

class JobTempFolder {
  public:
    // Worker thread. Removes what ended jobs left in tmp_dir(), keeping the folders of running
    // ones, then makes a folder of a name no other job has inside it and takes its lock. Errors:
    // the operating system's text when tmp_dir() or the folder cannot be made (tmp_dir() is then
    // tidied as at the end of a job).
    static Result<JobTempFolder> create();

    JobTempFolder(JobTempFolder&& other) noexcept;
    JobTempFolder& operator=(JobTempFolder&&) = delete;
    JobTempFolder(const JobTempFolder&) = delete;
    JobTempFolder& operator=(const JobTempFolder&) = delete;
    // Removes the folder with everything in it, then whatever else ended jobs left; tmp_dir()
    // itself goes too when no other job is running. Failures are ignored.
    ~JobTempFolder();

    const std::filesystem::path& path() const { return path_; }

  private:
    JobTempFolder(std::filesystem::path path, platform::FileLock lock);

    std::filesystem::path path_;  // empty once moved from
    platform::FileLock lock_;
};

}  // namespace zv::job
