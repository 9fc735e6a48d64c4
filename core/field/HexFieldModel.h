#pragma once

#include "HexText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The number entry field's behaviour, apart from any control: its properties, the number its
// text stands for, and what each typed character, key, and focus change is to do. The edit
// control of a front end holds the text, the selection and the clipboard; it asks this model
// and applies what it says. Every text the model takes is ASCII, so positions count
// characters in any encoding a control uses.
class HexFieldModel
{
public:
    // The control as an event finds it. The clipboard is read only by the paste guard; it
    // gives nothing when it holds no text.
    struct Edit {
        std::string_view text;
        int selStart = 0;  // characters before the caret or the selection
        int selLength = 0;
        std::function<std::optional<std::string>()> clipboard;
    };

    // The keys the key-down handler looks at, by their virtual key codes.
    enum class Key { Other = 0, Insert = 45, Delete = 46 };
    struct Modifiers {
        bool shift = false;
        bool ctrl = false;
    };

    // How the focus came to the field.
    enum class FocusFrom {
        LeftButtonPress, // a press of the left mouse button on the field
        AWhileAway,      // back from a popup, a dialog or another window that had it for a while
        Elsewhere,       // Tab, a mnemonic, the program, any other button
    };

    TEditBase NumBase() const { return m_base; }
    int32_t MinValue() const { return m_rules.minValue; }
    int32_t MaxValue() const { return m_rules.maxValue; }
    bool Validate() const { return m_rules.validate; }

    // Each property write gives the text re-normalised under the rules it leaves (NumBase:
    // the same number in the new base's digits).
    std::string SetNumBase(TEditBase base, std::string_view text);
    std::string SetMinValue(int32_t value, std::string_view text);
    std::string SetMaxValue(int32_t value, std::string_view text);
    std::string SetValidate(bool on, std::string_view text);

    // The number a text stands for: any 32-bit pattern, 0 to FFFFFFFF.
    uint32_t ValueOf(std::string_view text) const;
    // The digits the field shows for a number written to Value: clamped, in the base.
    std::string TextOf(uint32_t value) const;
    // The text read as a number and written back.
    std::string Renormalised(std::string_view text) const { return TextOf(ValueOf(text)); }

    bool IsValidText(std::string_view text) const;
    // What the field shows when a route puts this text in it (typing, a paste, a drop, an
    // input method, a program): lower-case digits in upper case; nothing when it is refused.
    std::optional<std::string> Taken(std::string_view text) const;

    // The guards: whether the text the edit would leave is one the field takes.
    bool IsValidChar(char32_t key, const Edit &edit) const;
    static bool CanCopy() { return true; }
    bool CanPaste(const Edit &edit) const;
    bool CanCut(const Edit &edit) const;
    bool CanDelete(const Edit &edit) const;

    // A typed character: what goes on to the control (upper-cased), or nothing when it is
    // dropped. Only digits, backspace (8), Ctrl+C (3), Ctrl+V (22) and Ctrl+X (24) can pass.
    std::optional<char32_t> Character(char32_t c, const Edit &edit) const;
    // A key going down: whether it goes on to the control (false: it is cancelled).
    bool KeyDown(Key key, Modifiers held, const Edit &edit) const;

    // Whether entering the field selects its whole text.
    static bool SelectsAllOnEnter(FocusFrom from);
    // What leaving the field leaves in it; nothing to change when the focus goes only for a
    // while (a popup, a dialog, another window), so the caret and selection stay.
    std::optional<std::string> OnExit(std::string_view text, bool forAWhile) const;

private:
    HexText::Rules m_rules;
    TEditBase m_base = ebHex;
};
