#pragma once
// The tool search in a data home and PATH of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/executable_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {

class FindTool : public ::testing::Test {
  protected:
    FindTool() {
        env_.data_home(root_ / "data").unset("ZV_FORCE_SETUP");
        set_path({root_ / "a", root_ / "b"});
    }
    void set_path(const std::vector<std::filesystem::path>& folders) {
        env_.set("PATH", test::path_variable(folders));
    }
    std::filesystem::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }

    test::TempDir root_;
    test::ScopedEnv env_;
};

}  // namespace zv::tools
