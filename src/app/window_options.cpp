/*
 * Fills the options by position, so values follow the struct's member order.
 */
#include "app/window_options.h"

namespace zv::app {

WindowOptions window_options() {
    return {APP_NAME, 980, 620, 760, 500, build_icons(), {}};
}

}  // namespace zv::app
