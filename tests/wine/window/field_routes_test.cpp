// The address field and the value box by every route that is a message: what the context
// menu, another program (an automation tool, a screen reader's editing) and an input method
// send. Keys, which come through the X server, are window_keys_test's.
#include "LayoutCheck.h"
#include "StandIns.h"

#include "ComMainForm.h"
#include "HexEdit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <tuple>
#include <string>

namespace {

class FieldRoutesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        port = std::make_unique<TComPort>(std::make_unique<NoSuchPortDevice>(), cutLines, store);
        form = std::make_unique<TfrmMain>(GetModuleHandleW(nullptr), *port, [] { return std::vector<PortListing>{}; });
        ShowWindow(form->Handle(), SW_SHOWNORMAL);
        Settle();
        address = GetDlgItem(form->Handle(), TfrmMain::IdAddress);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(GetDlgItem(form->Handle(), TfrmMain::IdValues), &info);
        value = info.hwndItem;
    }

    void TearDown() override
    {
        form.reset();
        port.reset();
        Settle();
    }

    static std::wstring Text(HWND edit)
    {
        wchar_t text[1024] = L"";
        GetWindowTextW(edit, text, 1024);
        return text;
    }

    static void Select(HWND edit, int from, int to) { SendMessageW(edit, EM_SETSEL, WPARAM(from), LPARAM(to)); }

    static std::pair<DWORD, DWORD> Selection(HWND edit)
    {
        DWORD from = 0, to = 0;
        SendMessageW(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        return {from, to};
    }

    void Clipboard(const std::wstring &text)
    {
        ASSERT_TRUE(OpenClipboard(form->Handle()));
        EmptyClipboard();
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
    }

    MemoryStore store;
    NoCutLines cutLines;
    std::unique_ptr<TComPort> port;
    std::unique_ptr<TfrmMain> form;
    HWND address = nullptr, value = nullptr;
};

// A text the field refuses leaves the field as it was: text, caret and selection.
TEST_F(FieldRoutesTest, AddressTakesOnlyWhatTheRulesAllowByEveryMessage)
{
    struct Case {
        const char *route;
        std::wstring text;
        bool taken;
        std::wstring after; // when taken: from "10" with the caret after the 1
    };
    const std::wstring longZeros(300, L'0');
    const Case cases[] = {
        {"paste", L"FF", true, L"1FF0"},
        {"paste", L"ff", true, L"1FF0"}, // lower-case digits are shown in upper case
        {"paste", L"fg", false, {}},
        {"paste", L"F F", false, {}},
        {"paste", L"F\r\n", false, {}},
        {"paste", longZeros + L"1F", false, {}}, // refused whole, never cut to another number
        {"paste", L"FFFFFFF", false, {}},        // nine digits: over 32 bits
        {"replacesel", L"AB", true, L"1AB0"},
        {"replacesel", L"ab", true, L"1AB0"},
        {"replacesel", L"g", false, {}},
        {"replacesel", std::wstring(260, L'0'), false, {}},
        {"settext", L"FFFFFFFF", true, L"FFFFFFFF"},
        {"settext", L"1f", true, L"1F"},
        {"settext", L"0x10", false, {}},
        {"settext", std::wstring(254, L'0') + L"A", true, std::wstring(254, L'0') + L"A"},
        {"settext", std::wstring(255, L'0') + L"A", false, {}},
        {"imechar", L"a", true, L"1A0"}, // an input method's letter, in upper case as typed
        {"imechar", L"g", false, {}},
        {"imechar", L"\xFF11", false, {}}, // a full-width 1 is no hexadecimal digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " of " + std::to_string(c.text.size()) + " characters");
        SetWindowTextW(address, L"10");
        Select(address, 1, 1);
        const std::string route = c.route;
        if (route == "paste") {
            Clipboard(c.text);
            SendMessageW(address, WM_PASTE, 0, 0);
        } else if (route == "replacesel") {
            SendMessageW(address, EM_REPLACESEL, TRUE, LPARAM(c.text.c_str()));
        } else if (route == "settext") {
            SendMessageW(address, WM_SETTEXT, 0, LPARAM(c.text.c_str()));
        } else {
            SendMessageW(address, WM_IME_CHAR, WPARAM(c.text[0]), 1);
        }
        Settle();
        if (c.taken) {
            EXPECT_EQ(Text(address), c.after);
        } else {
            EXPECT_EQ(Text(address), L"10");
            EXPECT_EQ(Selection(address), std::make_pair(DWORD(1), DWORD(1)));
        }
    }
}

// The context menu's Paste sends WM_PASTE: lower-case digits are taken, shown in upper case,
// with the caret after them.
TEST_F(FieldRoutesTest, APasteOfLowerCaseDigitsIsShownInUpperCase)
{
    SetWindowTextW(address, L"12");
    Select(address, 1, 1);
    Clipboard(L"1f");
    SendMessageW(address, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(address), L"11F2");
    EXPECT_EQ(Selection(address), std::make_pair(DWORD(3), DWORD(3)));
    EXPECT_EQ(form->Address().Value(), 0x11F2u);
}

// Characters other than digits, backspace, Ctrl+C, Ctrl+V and Ctrl+X never reach the control:
// Ctrl+Z would undo to an earlier text, Ctrl+A would select all.
TEST_F(FieldRoutesTest, CtrlZAndCtrlAAreRefused)
{
    SetWindowTextW(address, L"ABCDEF01");
    Select(address, 0, -1);
    SendMessageW(address, WM_CHAR, L'5', 1);
    ASSERT_EQ(Text(address), L"5");
    SendMessageW(address, WM_CHAR, 26, 1); // Ctrl+Z
    EXPECT_EQ(Text(address), L"5");
    SendMessageW(address, WM_CHAR, 1, 1); // Ctrl+A
    SendMessageW(address, WM_CHAR, L'6', 1);
    EXPECT_EQ(Text(address), L"56") << "Ctrl+A selected all";
    for (const WPARAM refused : {WPARAM(13), WPARAM(27), WPARAM(' '), WPARAM(127), WPARAM(L'g')}) {
        SendMessageW(address, WM_CHAR, refused, 1);
        EXPECT_EQ(Text(address), L"56") << refused;
    }
}

// Which mouse button is held when the focus arrives decides whether entering selects all.
TEST_F(FieldRoutesTest, EnteringSelectsAllUnlessByTheLeftButton)
{
    BYTE keys[256] = {};
    for (const auto &[button, selectsAll] : {std::pair{0, true}, std::pair{VK_RBUTTON, true},
                                             std::pair{VK_LBUTTON, false}}) {
        SCOPED_TRACE(button);
        SetWindowTextW(address, L"1234");
        Select(address, 2, 2);
        SetFocus(value);
        GetKeyboardState(keys);
        if (button)
            keys[button] = 0x80;
        SetKeyboardState(keys);
        SetFocus(address);
        if (button)
            keys[button] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(Selection(address), selectsAll ? std::make_pair(DWORD(0), DWORD(4)) : std::make_pair(DWORD(2), DWORD(2)));
    }
}

// The digits each property write leaves are the core's (hex_field_test); here, that the
// field shows them and reads its Value back from them.
TEST_F(FieldRoutesTest, PropertyWritesShowTheModelsDigits)
{
    const HWND own = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, form->Handle(), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(own, nullptr);
    {
        THexEdit field(own);
        EXPECT_EQ(Text(own), L"0");
        field.setValue(0xFFFFFFFFu);
        EXPECT_EQ(Text(own), L"FFFFFFFF");
        field.setNumBase(ebDec);
        EXPECT_EQ(Text(own), L"4294967295");
        EXPECT_EQ(field.Value(), 0xFFFFFFFFu);
        field.setNumBase(ebOct);
        field.setValue(255);
        EXPECT_EQ(Text(own), L"377");
        field.setNumBase(ebHex);
        field.setMinValue(-7);
        EXPECT_EQ(field.MinValue(), 0);
        field.setMinValue(16);
        field.setMaxValue(32);
        EXPECT_EQ(Text(own), L"FF") << "without validation the range is not applied";
        field.setValidate(true);
        EXPECT_TRUE(field.Validate());
        EXPECT_EQ(Text(own), L"20");
        field.setMaxValue(24);
        EXPECT_EQ(Text(own), L"18");
        field.setValue(3);
        EXPECT_EQ(Text(own), L"10");
    }
    DestroyWindow(own);
}

// The cut guard tests the text a cut leaves: with no selection, the text as it is. A field
// of its own, with a range: 150 hexadecimal in 50..200 (removing the 5 would leave 10).
TEST_F(FieldRoutesTest, ACutWithNoSelectionTestsTheTextAsItIs)
{
    const HWND own = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, form->Handle(), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(own, nullptr);
    {
        THexEdit field(own);
        field.setMinValue(0x50);
        field.setMaxValue(0x200);
        field.setValidate(true);
        field.setValue(0x150);
        SetFocus(own);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        Select(own, 1, 1);
        const LRESULT cut = SendMessageW(own, WM_KEYDOWN, VK_DELETE, 1);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        Settle();
        // The control's Shift+Delete with no selection removes the character before the
        // caret: 50, which is in range.
        EXPECT_EQ(Text(own), L"50") << cut;
        field.setValue(0x150);
        Select(own, 1, 1);
        SendMessageW(own, WM_KEYDOWN, VK_DELETE, 1); // Delete: the 5 would go, leaving 10
        EXPECT_EQ(Text(own), L"150");
        SendMessageW(own, WM_CHAR, 24, 1); // Ctrl+X with no selection cuts nothing
        EXPECT_EQ(Text(own), L"150");
    }
    DestroyWindow(own);
}

// The context menu's Undo is judged by what it leaves, like every edit.
TEST_F(FieldRoutesTest, UndoLeavesOnlyTextsTheRulesAllow)
{
    SetWindowTextW(address, L"10");
    Select(address, 2, 2);
    SendMessageW(address, EM_REPLACESEL, TRUE, LPARAM(L"F"));
    EXPECT_EQ(Text(address), L"10F");
    SendMessageW(address, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(address), L"10");
}

TEST_F(FieldRoutesTest, AddressReadsAsAnUnsigned32BitNumberAndKeepsItOnLeaving)
{
    SetFocus(address);
    for (const auto &[text, shown, number] : {std::tuple{L"FFFFFFFF", L"FFFFFFFF", 0xFFFFFFFFu},
                                              std::tuple{L"80000000", L"80000000", 0x80000000u},
                                              std::tuple{L"0010", L"10", 16u}, std::tuple{L"", L"0", 0u}}) {
        SCOPED_TRACE(std::string(text, text + wcslen(text)));
        SetFocus(address);
        SetWindowTextW(address, text);
        EXPECT_EQ(form->Address().Value(), number);
        SetFocus(GetDlgItem(form->Handle(), TfrmMain::IdValues)); // leaving re-normalises
        Settle();
        EXPECT_EQ(Text(address), shown);
        EXPECT_EQ(form->Address().Value(), number);
    }
}

TEST_F(FieldRoutesTest, ValueBoxRefusesATextTooLongWhole)
{
    const std::wstring longest(255, L'1');
    for (const auto &[text, taken] : {std::pair{longest, true}, std::pair{longest + L"1", false},
                                      std::pair{std::wstring(1 << 20, L'0') + L"200", false}}) {
        SCOPED_TRACE(text.size());
        SetWindowTextW(value, L"7");
        Select(value, 0, 1);
        Clipboard(text);
        SendMessageW(value, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(value).size(), taken ? text.size() : 1u);
        SetWindowTextW(value, L"7");
        Select(value, 1, 1);
        SendMessageW(value, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
        const bool fits = text.size() + 1 <= 255;
        EXPECT_EQ(Text(value).size(), fits ? text.size() + 1 : 1u);
    }
}

} // namespace
