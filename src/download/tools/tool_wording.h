#pragma once
// The French words of the tools' steps, in one table for whoever shows them.
#include <string_view>

#include "download/tools/tool_progress.h"

namespace zv::tools {

// The headline of `stage`: "INSTALLATION YT-DLP".
std::string_view stage_text(Stage stage);

// The line `detail` gives when a step begins; empty for Keep and Clear.
std::string_view detail_text(Detail detail);

// The words before a download's figures ("PREMIER LANCEMENT · 12,0 MO · 4,0 MO/S"); empty for
// the details that name no download.
std::string_view figures_label(Detail detail);

}  // namespace zv::tools
