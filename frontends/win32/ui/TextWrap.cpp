/*
 * Wraps text by repeatedly cutting one line off the front of what remains, trimming spaces at each
 * cut. Lines measures through the caller's function, finds the longest fitting start by bisection
 * and moves back to a space where there is one.
 */
#include "TextWrap.h"

namespace TextWrap {

namespace {

constexpr wchar_t Ellipsis = L'\x2026';

// How many characters from the start of text fit in width; at least one, so every line
// takes something.
size_t Fitting(std::wstring_view text, int width, const Measure &measure)
{
    size_t low = 1, high = text.size();
    while (low < high) {
        // Rounded up, so that low = mid always advances: with low 1 and high 2, mid is 2. The text
        // must not be empty.
        const size_t mid = (low + high + 1) / 2;
        if (measure(text.substr(0, mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::wstring_view TrimmedSpaces(std::wstring_view text)
{
    while (!text.empty() && text.front() == L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ')
        text.remove_suffix(1);
    return text;
}

std::wstring Elided(std::wstring_view text, int width, const Measure &measure)
{
    if (measure(text) <= width)
        return std::wstring(text);
    std::wstring cut(text);
    while (!cut.empty() && measure(cut + Ellipsis) > width)
        cut.pop_back();
    return cut + Ellipsis;
}

} // namespace

std::vector<std::wstring> Lines(std::wstring_view text, int width, const Measure &measure, int maxLines)
{
    std::vector<std::wstring> lines;
    std::wstring_view rest = TrimmedSpaces(text);
    while (!rest.empty()) {
        // With maxLines 2, the second line takes everything left; 0 sets no limit.
        if (maxLines > 0 && int(lines.size()) == maxLines - 1) {
            lines.push_back(Elided(rest, width, measure));
            break;
        }
        size_t take = rest.size();
        if (measure(rest) > width) {
            const size_t fits = Fitting(rest, width, measure);
            // The last space that still fits ends the line; a word wider than a line is cut.
            const size_t space = fits < rest.size() && rest[fits] == L' ' ? fits : rest.rfind(L' ', fits);
            // For "one two three" with room for 8 characters, the space at 7 gives "one two".
            // Without a usable space the cut falls at fits, which is at least 1, so the loop ends.
            take = space != std::wstring_view::npos && space > 0 ? space : fits;
        }
        lines.emplace_back(TrimmedSpaces(rest.substr(0, take)));
        rest = TrimmedSpaces(rest.substr(take));
    }
    return lines;
}

std::wstring Joined(const std::vector<std::wstring> &lines)
{
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace TextWrap
