#pragma once

class QWidget;
class TComPort;

// Runs the port's modal setup dialog over the system's serial ports; OK applies the choices
// to the port as one update, Cancel applies nothing. What applying raises (a reopen on a new
// port, a refused line setting) is left to the caller.
void ShowSetupDialog(TComPort &port, QWidget *parent);
