/*
 * Keeps the newest lines in one string, each led by a line break, with their lengths in a ring
 * that starts at the oldest. Append splits an entry at its line breaks and KeepLine drops the
 * oldest line when the ring is full.
 */
#include "debug/BoundedLog.h"

namespace Framework {

// At least one slot, since the ring's index arithmetic divides by the size.
BoundedLog::BoundedLog(std::size_t maxLines) : lengths_(maxLines > 0 ? maxLines : 1) {}

void BoundedLog::Append(std::initializer_list<std::string_view> parts) {
    // The entry is assembled in place at the end of the text, one line at a time; `lineStart`
    // is where the line being assembled begins.
    text_.push_back('\n');
    std::size_t lineStart = text_.size();
    for (std::string_view part : parts) {
        for (std::size_t pos = 0;;) {
            const std::size_t feed = part.find('\n', pos);
            if (feed == std::string_view::npos) {
                text_.append(part.substr(pos));
                break;
            }
            text_.append(part.substr(pos, feed - pos));
            // This may cut text from the front, so `lineStart` is taken afresh afterwards.
            KeepLine(text_.size() - lineStart);
            text_.push_back('\n');
            lineStart = text_.size();
            pos = feed + 1;
        }
    }
    KeepLine(text_.size() - lineStart);
}

void BoundedLog::KeepLine(std::size_t length) {
    if (count_ == lengths_.size()) {
        // The extra 1 is the leading line break.
        text_.erase(0, 1 + lengths_[first_]);
        first_ = (first_ + 1) % lengths_.size();
        --count_;
    }
    // With 3 slots, first_ 2 and count_ 2, the length goes to slot 1.
    lengths_[(first_ + count_) % lengths_.size()] = length;
    ++count_;
}

std::string_view BoundedLog::Line(std::size_t index) const {
    if (index >= count_) return {};
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i) offset += 1 + lengths_[(first_ + i) % lengths_.size()];
    return std::string_view(text_).substr(offset + 1, lengths_[(first_ + index) % lengths_.size()]);
}

}  // namespace Framework
