#include "support/process_end.h"

#include "support/poll.h"
#include "support/process_table.h"

namespace zv::test {

// An orphan is reaped by its new parent; until then it shows as a zombie, which runs no code.
bool process_ends_within(std::uint32_t pid, std::chrono::milliseconds limit) {
    return eventually([&] { return !is_running(static_cast<int>(pid)); }, limit);
}

}  // namespace zv::test
