#pragma once

#include <string>
#include <string_view>

// How the settings file spells names and values, as QSettings' INI format always did: '\'
// standing for '/' and "%XX" or "%UXXXX" escapes in names; in values '\' escapes, "quoted"
// parts, an unquoted comma between the items of a list, and values of other kinds written
// as "@ByteArray(...)", "@Variant(...)" and the like.
namespace IniEscaping {

// A value as reading tells it apart.
struct Value {
    enum class Kind {
        Missing,
        Text,  // text: the value, unescaped
        List,  // text: the value as its line has it (a by-id path may hold a comma)
        Other, // bytes, a serialized variant, a geometry, a list of such
    };
    Kind kind = Kind::Missing;
    std::string text;
};

// A name as its line writes it, unescaped.
std::string UnescapedName(std::string_view written);
// What the text after a value line's '=' stands for.
Value ValueOf(std::string_view written);
// A text as a value line holds it: escaped and quoted where reading needs it.
std::string EscapedText(std::string_view text);

} // namespace IniEscaping
