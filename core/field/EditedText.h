#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// The text an edit of a single-line field would leave, predicted before the control makes
// it: from the text, the selection start (characters before the caret or the selection)
// and the selection length. Any character type, so a front end predicts in the encoding its
// control counts positions in (UTF-16 on Windows, UTF-8 elsewhere).
namespace EditedText {

// At most this many characters after the insertion point are kept, which is all a field
// holds.
inline constexpr int KeptAfter = 255;

namespace Detail {

// The characters from the 0-based position on, at most count of them; empty when the
// position lies past the end or count is not positive.
template <class Char>
std::basic_string_view<Char> From(std::basic_string_view<Char> text, int position, int count)
{
    if (position < 0 || position >= static_cast<int>(text.size()) || count <= 0)
        return {};
    return text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
}

} // namespace Detail

// Typing, pasting or replacing: the selection gives way to the inserted text.
template <class Char>
std::basic_string<Char> Inserted(std::basic_string_view<Char> text, int selStart, int selLength,
                                 std::type_identity_t<std::basic_string_view<Char>> inserted)
{
    std::basic_string<Char> result(Detail::From(text, 0, selStart));
    result += inserted;
    result += Detail::From(text, selStart + selLength, KeptAfter);
    return result;
}

// Cutting: the selection goes; with none, nothing does.
template <class Char>
std::basic_string<Char> SelectionRemoved(std::basic_string_view<Char> text, int selStart, int selLength)
{
    return Inserted(text, selStart, selLength, std::basic_string_view<Char>());
}

// Backspace: the selection, or the character before the caret.
template <class Char>
std::basic_string<Char> Backspaced(std::basic_string_view<Char> text, int selStart, int selLength)
{
    if (selLength > 0)
        return SelectionRemoved(text, selStart, selLength);
    std::basic_string<Char> result(Detail::From(text, 0, selStart - 1));
    result += Detail::From(text, selStart, KeptAfter);
    return result;
}

// Delete: the selection, or the character after the caret.
template <class Char>
std::basic_string<Char> Deleted(std::basic_string_view<Char> text, int selStart, int selLength)
{
    if (selLength > 0)
        return SelectionRemoved(text, selStart, selLength);
    std::basic_string<Char> result(Detail::From(text, 0, selStart));
    result += Detail::From(text, selStart + 1, KeptAfter);
    return result;
}

} // namespace EditedText
