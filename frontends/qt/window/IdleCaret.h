#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Stops the text caret blinking after a while without a key or a click, as GTK does, so
// an idle window costs no wake-ups; the next key or click starts it again. The caret
// stays drawn while it rests.
class IdleCaret : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultRestAfter{10000};

    explicit IdleCaret(QObject *parent = nullptr);
    ~IdleCaret() override;

    void setRestAfter(std::chrono::milliseconds interval);
    bool resting() const { return m_savedFlashTime >= 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QTimer m_idle;
    int m_savedFlashTime = -1; // the blink period while resting, else -1
};
