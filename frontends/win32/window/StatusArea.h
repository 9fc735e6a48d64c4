#pragma once

#include "LiveRegion.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class UiFont;

// The window's status bar: the status text over the bar's whole width, wrapped over as many
// lines as it needs, up to three (only a text longer than that, a conversion error quoting a
// long paste, is cut, with an ellipsis); under it, while the port is open, the connection
// line. The status is a live region: each new status is spoken, with its detail (the port
// error's hint) after it, the whole text even where the screen cuts it.
class StatusArea
{
public:
    static constexpr int MaxLines = 3;

    StatusArea(HWND parent, int barId, int textId, int connectionId);

    void SetFont(const UiFont &font);

    void ShowStatus(const std::wstring &text, const std::wstring &detail = {});
    const std::wstring &Status() const { return m_status; }

    // The connection line and its tool tip; an empty line hides it.
    void ShowConnection(const std::wstring &line);

    // Wraps the status for this width; the height the bar then needs.
    int Fit(int width);
    void Place(int x, int y, int width, int height);

    HWND Bar() const { return m_bar; }
    HWND TextLabel() const { return m_text; }
    HWND ConnectionLabel() const { return m_connection; }
    const LiveRegion &Live() const { return *m_live; }
    // The status becomes a live region for the screen readers (LiveRegion::Connect).
    void ConnectLiveRegion() { m_live->Connect(); }

private:
    void showLines();

    HWND m_bar;
    HWND m_text;
    HWND m_connection;
    std::unique_ptr<LiveRegion> m_live;
    const UiFont *m_font = nullptr;
    std::wstring m_status;
    std::vector<std::wstring> m_lines;
    int m_width = 0;
};
