#pragma once

#include <QList>
#include <QObject>
#include <QSize>

class QWidget;

// The window was drawn at 120 dpi. Each control it keeps here gets its drawn size, scaled
// to the screen, as its minimum, grown to what its text needs: worked out again before
// every layout of the window, so a new font, style or caption is always taken in.
class DesignSize : public QObject
{
    Q_OBJECT

public:
    // Pixels drawn at 120 dpi, in this widget's own logical pixels.
    static int Scaled(const QWidget *widget, int designPixels);

    explicit DesignSize(QWidget *window);

    // Gives the control this drawn size as its minimum, grown to what its text needs.
    void keep(QWidget *control, QSize designPixels);
    // Works every minimum out again now.
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Kept {
        QWidget *control;
        QSize design;
    };
    static void apply(const Kept &kept);

    QList<Kept> m_kept;
};
