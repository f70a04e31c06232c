#pragma once
// The link field's text as the links it holds: one link, or several pasted at once, one a line.
// Pure functions, callable from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace zv::job {

// The links of `text` in their order, without the white space around them: one a line, blank
// lines counting for nothing. Pieces on one line separated by spaces are links of their own only
// when each looks like one (a scheme, or a host name before a path: the field joins pasted lines
// so); otherwise the line is one link, spaces inside and all. Empty when the text is blank.
std::vector<std::string> split_links(std::string_view text);

// "3 LIENS" for three links: how the field shows a list of links while nobody edits it.
std::string links_label(std::size_t count);

}  // namespace zv::job
