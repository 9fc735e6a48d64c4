#pragma once

#include <QLabel>

// A plain word on a port error the status text reports (no permission, in use, not
// plugged in), shown beside it; hidden while there is nothing to say.
class TPortHintLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TPortHintLabel(QWidget *parent);

    // An empty hint hides it.
    void Show(const QString &hint);
    void Clear();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showHint(const QString &hint);
    void fitHeight();
};
