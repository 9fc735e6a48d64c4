#pragma once

#include <QLabel>

#include <string>

class EComPort;
class TComPort;

// A plain word on a port error the status text reports (no permission, in use, not
// plugged in), shown beside it; hidden while there is nothing to say.
class TPortHintLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TPortHintLabel(QWidget *parent);

    void ShowFor(const EComPort &error, const std::string &portName);
    // The cut line's guard, while its mark cannot be kept for other programs; else nothing.
    void ShowCutLineGuard(const TComPort &port);
    void Clear();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showHint(const QString &hint);
    void fitHeight();
};
