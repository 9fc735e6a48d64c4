#pragma once

#include <QLabel>
#include <QStringList>

// The window's status text. Every text is shown in full over as many lines as the width
// needs, up to three; only a text longer than that (a conversion error quoting a pasted
// megabyte) is cut, with an ellipsis, so it can neither widen the window nor stall it.
// Each new text is announced to screen readers as a notification, without moving the
// focus. text() is always the whole text.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr int MaxLines = 3;

    explicit StatusLabel(QWidget *parent = nullptr);

    // Replaces the text and announces it, even when it is the same as before: a second
    // "Command sent" is news too. A detail shown elsewhere (the port error's hint) is
    // announced after the text, in the same breath.
    void showStatus(const QString &text, const QString &detail = {});
    QString detail() const { return m_detail; }

    // The lines as drawn at this width.
    QStringList shownLines(int width) const;

    // The height the lines need at this width.
    int heightAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Makes screen readers see the status as a notification; once per program.
    static void InstallAccessibility();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The label's minimum height follows its lines at its own width. (A height-for-width
    // label would be asked by the status bar what it needs at its narrowest, three lines,
    // and the window would keep room for them.)
    void fitHeight();

    QString m_detail;
};
