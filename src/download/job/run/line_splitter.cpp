#include "download/job/run/line_splitter.h"

#include <utility>

namespace zv::job {
namespace {

// How many bytes the UTF-8 sequence that `lead` begins has; 0 for a byte that begins none.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 0;
    if (lead >= 0xC0)
        return 2;
    return 0;
}

// The length of `text` without a last character that the cut at its end split. Ill-formed
// bytes before it are left to the decoder.
std::size_t whole_characters(std::string_view text) {
    for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = sequence_length(byte);
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

}  // namespace

LineSplitter::LineSplitter(std::size_t max_bytes) : max_bytes_(max_bytes) {}

void LineSplitter::keep(std::string_view bytes) {
    started_ = true;
    if (cut_)
        return;
    const std::size_t room = max_bytes_ - kept_.size();
    if (bytes.size() <= room) {
        kept_.append(bytes);
        return;
    }
    kept_.append(bytes.substr(0, room));
    kept_.resize(whole_characters(kept_));
    cut_ = true;
}

bool LineSplitter::feed(std::string_view chunk, const std::function<bool(std::string_view)>& line) {
    for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
        keep(chunk.substr(0, end));
        chunk.remove_prefix(end + 1);
        const bool go_on = line(kept_);
        kept_.clear();
        started_ = false;
        cut_ = false;
        if (!go_on)
            return false;
    }
    if (!chunk.empty())
        keep(chunk);
    return true;
}

std::optional<std::string> LineSplitter::finish() {
    if (!started_)
        return std::nullopt;
    started_ = false;
    cut_ = false;
    return std::exchange(kept_, {});
}

}  // namespace zv::job
