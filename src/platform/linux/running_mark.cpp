/*
 * Does nothing on Linux: the name is ignored, nothing is held.
 */
#include "platform/running_mark.h"

namespace zv::platform {

RunningMark::RunningMark(const std::string& /*name*/) {}

RunningMark::~RunningMark() = default;

}  // namespace zv::platform
