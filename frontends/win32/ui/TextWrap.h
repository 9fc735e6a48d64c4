#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Breaks a text into lines no wider than a width: at spaces, and inside a word only when the
// word alone is wider than a line. With maxLines, the last line takes the rest, cut with an
// ellipsis where it does not fit. Widths come from the caller's font.
namespace TextWrap {

using Measure = std::function<int(std::wstring_view)>;

std::vector<std::wstring> Lines(std::wstring_view text, int width, const Measure &measure, int maxLines = 0);

// The lines as one text for a static control, which keeps the breaks.
std::wstring Joined(const std::vector<std::wstring> &lines);

} // namespace TextWrap
