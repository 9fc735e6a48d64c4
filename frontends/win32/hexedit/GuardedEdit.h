#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// An EDIT control (alone, or the one inside a combo box) whose text always meets a rule.
// Each way the control's text can change is judged by the text it would leave: typed
// characters, Ctrl+V, Ctrl+X, Shift+Insert, Shift+Delete, Delete, WM_PASTE, WM_CUT,
// WM_CLEAR, EM_REPLACESEL and WM_SETTEXT (from this program or another) before the control
// sees them; anything else (undo, Ctrl+Delete, the context menu's own commands, an input
// method, a drop) by the text it did leave, which is taken back whole when the rule refuses
// it. A refused edit changes nothing (text, caret, selection) and makes no sound. The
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
        // What a typed character becomes before it is judged and inserted.
        virtual wchar_t Typed(wchar_t c) const { return c; }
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
    // For a field that does more with a message (focus, a key): called before the guard.
    virtual bool Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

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
    bool acceptsInsert(std::wstring_view inserted) const;
    bool acceptsRemoval(bool forward) const;
    void judge();
    Snapshot current() const;

    HWND m_edit;
    const Rule &m_rule;
    Snapshot m_accepted;
    int m_depth = 0;
    bool m_restoring = false; // the refused text is being taken back: nothing is judged
    bool m_judging = false;   // the messages judging sends are not judged again
};
