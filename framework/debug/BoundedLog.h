#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

// A text of lines, each written as a line feed followed by the line, that keeps only its most
// recent `maxLines` lines. Appending reuses the text's storage once it has grown to its working
// size, so a long session neither grows memory nor allocates per line.
class BoundedLog {
public:
    explicit BoundedLog(std::size_t maxLines);

    // Appends one entry made of the parts; line feeds inside it start further lines.
    void Append(std::initializer_list<std::string_view> parts);
    void Append(std::string_view line) { Append({line}); }

    const std::string& Text() const { return text_; }
    std::size_t LineCount() const { return count_; }
    std::size_t MaxLines() const { return lengths_.size(); }
    // The line `index` lines after the oldest kept one, without its line feed.
    std::string_view Line(std::size_t index) const;

private:
    // Records a completed line of `length` characters at the end of the text, dropping the
    // oldest line first when full.
    void KeepLine(std::size_t length);

    std::string text_;
    std::vector<std::size_t> lengths_;  // ring of the kept lines' lengths
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace Framework
