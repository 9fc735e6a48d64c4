#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on SIGTERM, SIGINT or SIGHUP (logging out, Ctrl+C in a terminal),
// even with a dialog open, so the window closes as usual and the port is released after
// its last bytes have gone out. A signal handler may do next to nothing, so it only
// writes a byte to a pipe that the event loop watches.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    // Whether a signal has asked the program to end. A dialog that the signal closed
    // returns as if cancelled; what follows it can tell the two apart by this.
    static bool Received();

private:
    QSocketNotifier *m_notifier = nullptr;
};
