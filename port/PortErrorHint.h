#pragma once

#include <QString>

// A plain word on what a port error's system code means to the person at the bench, shown
// beside the error text (never instead of it). Empty for codes with nothing useful to add.
// For a port in use it names the program holding it when the system shows which.
// Where the person reading it chooses the port: the window's setup dialog, or orvane-send's
// --port option.
enum class PortChoice { SetupDialog, CommandLine };

QString PortErrorHint(int errorCode, const QString &portName, PortChoice choice = PortChoice::SetupDialog);
