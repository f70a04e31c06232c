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

// The http and https links written in `text`, in their order, such as those of a chat message:
// each ends at white space, at a quote or an angle bracket, and without the punctuation that
// closes the sentence around it ("https://a.fr/x)." gives "https://a.fr/x"). The scheme is
// written in lower case. Empty when the text holds none.
std::vector<std::string> links_in_text(std::string_view text);

// What a paste puts into the link field: the links of the pasted text separated by spaces or,
// when it has no http or https link, its pieces as they are when each looks like a link without
// its scheme ("youtu.be/x"). Empty when the text holds no link: the paste puts nothing in.
std::string pasted_links(std::string_view pasted);

// "3 LIENS" for three links: how the field shows a list of links while nobody edits it.
std::string links_label(std::size_t count);

}  // namespace zv::job
