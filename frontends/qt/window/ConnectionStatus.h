#pragma once

#include <QLabel>

// The status bar's line under the status: the connection while the port is open
// ("ttyUSB0 · 9600 8N1 XON/XOFF"), hidden while it is closed; its tool tip has the port's
// whole name. The window's behaviour says what it reads.
class TConnectionStatus : public QLabel
{
    Q_OBJECT

public:
    explicit TConnectionStatus(QWidget *parent);

    // An empty line hides it.
    void Show(const QString &shown, const QString &whole);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitText();

    QString m_shown; // the whole line, before it is fitted to the width
};
