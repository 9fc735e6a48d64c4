#pragma once

#include "ComTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the window's behaviour (MainWindow) asks of a front end: what to show, what the
// controls hold, and the toolkit's modal parts. Texts are UTF-8; the front end converts
// them at its edge and draws them. Nothing here decides anything.
class WindowView
{
public:
    virtual ~WindowView() = default;

    virtual void ShowTitle(const std::string &title) = 0;
    virtual void ShowPortCaption(const std::string &caption) = 0;
    virtual void EnableSend(bool enabled) = 0;

    // A new status, announced as news even when it is the same text again, with the hint on
    // the port beside it ("" for none), in the same breath.
    virtual void ShowStatus(const std::string &status, const std::string &hint) = 0;
    // The hint alone changes ("" hides it); the status stays and is not announced again.
    virtual void ShowHint(const std::string &hint) = 0;

    // The connection line as shown, and whole (the tool tip); both "" while the port is closed.
    virtual void ShowConnection(const std::string &shown, const std::string &whole) = 0;

    // The value box: its text, and its list, which only grows at its end.
    virtual std::string ValueText() const = 0;
    virtual void SetValueText(const std::string &text) = 0;
    virtual void AppendValue(const std::string &text) = 0;

    // The address field (THexEdit's Value and setValue).
    virtual uint32_t AddressValue() const = 0;
    virtual void SetAddressValue(uint32_t value) = 0;

    // The command list's checked row, -1 when none is.
    virtual int CheckedCommand() const = 0;
    virtual void CheckCommand(int row) = 0;

    // The setup dialog over the current settings: the choice on OK, nothing on Cancel. What
    // it raises (the port list unreadable) goes to the caller.
    virtual std::optional<TComSettings> RunSetupDialog(const TComSettings &current) = 0;

    // A message box titled with the application's title: information, or an error.
    virtual void ShowInformation(const std::string &text) = 0;
    virtual void ShowError(const std::string &text) = 0;

    // Runs a write that may block until its timeout; the front end drops the presses of
    // Send made meanwhile.
    virtual void RunBlocking(const std::function<void()> &write) = 0;

    // True once the program has been asked to end (a signal): a dialog closed by it was not
    // the user's answer.
    virtual bool Ending() const { return false; }
};
