#pragma once

// The window's view as a test sees it: each thing the behaviour shows is kept as the
// screen would show it, the controls' contents are the test's to set, and the setup
// dialog does what the test says (choose, cancel or fail).
#include "WindowView.h"

#include <functional>
#include <string>
#include <vector>

class StandInView : public WindowView
{
public:
    void ShowTitle(const std::string &t) override { title = t; }
    void ShowPortCaption(const std::string &c) override { caption = c; }
    void EnableSend(bool enabled) override { sendEnabled = enabled; }
    void ShowStatus(const std::string &s, const std::string &h) override
    {
        status = s;
        hint = h;
        ++announcements;
    }
    void ShowHint(const std::string &h) override { hint = h; }
    void ShowConnection(const std::string &s, const std::string &w) override
    {
        connection = s;
        connectionWhole = w;
    }
    std::string ValueText() const override { return valueText; }
    void SetValueText(const std::string &text) override { valueText = text; }
    void AppendValue(const std::string &text) override { values.push_back(text); }
    uint32_t AddressValue() const override { return address; }
    void SetAddressValue(uint32_t value) override { address = value; }
    int CheckedCommand() const override { return command; }
    void CheckCommand(int row) override { command = row; }
    std::optional<TComSettings> RunSetupDialog(const TComSettings &current) override
    {
        ++dialogs;
        dialogStartedOn = current;
        if (!dialog)
            return std::nullopt; // cancelled
        return dialog(current);
    }
    void ShowInformation(const std::string &text) override { informationBoxes.push_back(text); }
    void ShowError(const std::string &text) override { errorBoxes.push_back(text); }
    void RunBlocking(const std::function<void()> &write) override
    {
        ++blockingRuns;
        write();
    }
    bool Ending() const override { return ending; }

    std::string title, caption, status, hint, connection, connectionWhole;
    bool sendEnabled = true; // the behaviour must say
    int announcements = 0;
    std::string valueText;
    std::vector<std::string> values;
    uint32_t address = 0;
    int command = -1;
    // The user's answer to the setup dialog: the settings on OK, nullopt on Cancel; it may
    // throw, as a dialog whose port list cannot be read does. No answer: Cancel.
    std::function<std::optional<TComSettings>(const TComSettings &)> dialog;
    int dialogs = 0;
    TComSettings dialogStartedOn;
    std::vector<std::string> informationBoxes, errorBoxes;
    int blockingRuns = 0;
    bool ending = false;
};
