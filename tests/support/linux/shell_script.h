#pragma once
// Pieces of the shell scripts that stand in for yt-dlp where a fault needs the shell itself:
// signals a process ignores, process groups it leaves, floods of output.
#include <string>
#include <string_view>

namespace zv::test {

// The start of a fake yt-dlp script that reads the job's two folders from its arguments, as
// yt-dlp does: $out is the first video's folder in its home path (made here, where the finished
// file goes, as the job's output template asks), $tmp its temporary path.
inline constexpr std::string_view kFindFolders =
    "#!/bin/sh\n"
    "while [ $# -gt 0 ]; do\n"
    "  if [ \"$1\" = -P ]; then\n"
    "    case \"$2\" in temp:*) tmp=\"${2#temp:}\";; *) out=\"$2\";; esac\n"
    "  fi\n"
    "  shift\n"
    "done\n"
    "if [ -n \"$out\" ]; then out=\"$out/00001\"; mkdir -p \"$out\"; fi\n";

// `text` as one word of shell text, whatever characters it holds.
inline std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace zv::test
