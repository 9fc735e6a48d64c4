#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// An EDIT control (alone, or the one inside a combo box) whose text always meets a rule.
// Each way the control's text can change is judged by the text it would leave (the core's
// EditedText predicts it): typed characters, Ctrl+V, Ctrl+X, Shift+Insert, Shift+Delete,
// Delete, WM_PASTE, WM_CUT, WM_CLEAR, EM_REPLACESEL and WM_SETTEXT (from this program or
// another) before the control sees them; anything else (undo, Ctrl+Delete, the context
// menu's own commands, an input method, a drop) by the text it did leave, which is taken
// back whole when the rule refuses it. A refused edit changes nothing (text, caret,
// selection) and makes no sound. A text the rule takes is shown as the rule shows it. The
// control's length limit is lifted, so a text too long for the rule is refused whole,
// never cut to one that would pass.
class GuardedEdit
{
public:
    class Rule
    {
    public:
        virtual ~Rule() = default;
        virtual bool Accepts(std::wstring_view text) const = 0;
        // How a text is shown once the control takes it (the address field's lower-case
        // digits in upper case); it is judged as shown.
        virtual std::wstring Shown(std::wstring text) const { return text; }
    };

    // Follows edit until it is destroyed. The rule must outlive it.
    GuardedEdit(HWND edit, const Rule &rule);
    ~GuardedEdit();
    GuardedEdit(const GuardedEdit &) = delete;
    GuardedEdit &operator=(const GuardedEdit &) = delete;

    HWND Handle() const { return m_edit; }
    std::wstring Text() const;

    // The control's parent was told of a change (EN_CHANGE): one that came by no message to
    // the control itself is judged here.
    void Changed();

    // The text the rules have taken, whatever made it: for a change of the rules themselves.
    void Accept();

    // Text before the caret or the selection, and the selection's length.
    struct Selection {
        int start = 0;
        int length = 0;
    };
    Selection CurrentSelection() const;

protected:
    // For a field that does more with a message (focus): called before the guard.
    virtual bool Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    // For a field with guards of its own for keys and characters: whether the message goes
    // on to the control (it may change the character in wParam), or nothing to leave it to
    // this guard's prediction.
    virtual std::optional<bool> Admits(UINT message, WPARAM &wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // The clipboard's text, or nothing when it holds none.
    std::optional<std::wstring> ClipboardText() const;
    // Whether the key is held as the message being handled was sent.
    static bool Held(int key) { return GetKeyState(key) < 0; }

private:
    struct Snapshot {
        std::wstring text;
        DWORD selStart = 0;
        DWORD selEnd = 0;
    };

    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT route(UINT message, WPARAM wParam, LPARAM lParam);
    // False when the message would leave a text the rule refuses: it is dropped.
    bool allowedBefore(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the rule takes the text, as it would be shown.
    bool takes(std::wstring text) const;
    bool acceptsInsert(std::wstring_view inserted) const;
    bool acceptsPaste() const;
    // What cutting the selection would leave (the text as it is, with none selected).
    bool acceptsCut() const;
    void judge();
    Snapshot current() const;

    HWND m_edit;
    const Rule &m_rule;
    Snapshot m_accepted;
    int m_depth = 0;
    bool m_restoring = false; // the refused text is being taken back: nothing is judged
    bool m_judging = false;   // the messages judging sends are not judged again
};
