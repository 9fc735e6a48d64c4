// The window at the fonts, scales and palettes a desktop may give it: every caption and
// the status text get at least the room they need, inside the window. The same cases
// run once more under QT_SCALE_FACTOR 1.5 and 2, and on a real X server (see CMakeLists).
#include "QtPrinters.h"
#include "TestSupport.h"
#include "ComMainForm.h"
#include "MainWindow.h"
#include "WindowPlacement.h"
#include "HexEdits.h"
#include "PosixComPort.h"
#include "QtText.h"
#include "ConfigHome.h"
#include "ConnectionStatus.h"
#include "EComPort.h"
#include "PortHintLabel.h"
#include "PtyPair.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The longest texts the status can show.
const QString LongestStatuses[] = {
    "Error happened during opening the port, check settings",
    "Error: Unable to open com port (win error code: 13)",
    "Error: Write timed out (9 of 10 bytes written)",
};

// Dark windows, fields and buttons under white text; roles not set here are left to Qt.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, Qt::white);
    return p;
}

// One appearance to lay the window out in. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct Look {
    const char *name;
    int pointSize; // 0: the platform's default font
    bool dark;
};

// Builds a new main window under the Look for each test. Font and palette belong to the whole
// application, so they are saved first, set before the window exists and put back once it is gone;
// otherwise one Look would leak into the next test.
class WindowLayoutTest : public testing::TestWithParam<Look>
{
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        m_palette = QApplication::palette();
        if (GetParam().pointSize > 0) {
            // Starts from the current font, so the size changes and the family stays.
            QFont font = m_font;
            font.setPointSize(GetParam().pointSize);
            QApplication::setFont(font);
        }
        if (GetParam().dark)
            QApplication::setPalette(darkPalette());
        // Created after the font and palette are set, so whatever its constructor measures is
        // measured in the Look.
        form = std::make_unique<TfrmMain>(port);
        ASSERT_TRUE(ShowActive(*form));
    }

    void TearDown() override
    {
        // The window goes first, so restoring the font and palette does not lay it out once more.
        form.reset();
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }

    // Every way a control can lose part of itself: smaller than it needs, or reaching
    // past its parent (which cuts it off) or past the window.
    QStringList clipped() const
    {
        // Without this, a text changed just before the call would be judged by the sizes of the
        // old layout.
        settle();
        QStringList faults;
        auto check = [&](QWidget *w, QSize needed) {
            const QString name = w->objectName();
            if (w->width() < needed.width() || w->height() < needed.height())
                faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                              .arg(name).arg(w->width()).arg(w->height()).arg(needed.width()).arg(needed.height());
            // Climbs from the control to the window, since a control may fit its group while the
            // group itself reaches out. geometry() is in the parent's coordinates, as is the
            // parent's rect(): in a parent 270 wide, a child at x 200 with width 80 would end at
            // 280 and is reported. The control must be a descendant of the form, or the climb
            // would run past the topmost parent.
            for (QWidget *inner = w; inner != form.get(); inner = inner->parentWidget()) {
                if (!inner->parentWidget()->rect().contains(inner->geometry()))
                    faults << QStringLiteral("%1 reaches out of %2").arg(name, inner->parentWidget()->objectName());
            }
        };
        // Buttons and labels need their full size hint, or the caption is cut; the group, the
        // address field and the value box below are held only to their minimum.
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
            check(b, b->sizeHint());
        for (QLabel *label : {form->Label1, form->Label2})
            check(label, label->sizeHint());
        check(form->rgCommand, form->rgCommand->minimumSizeHint());
        check(form->niAddress, form->niAddress->minimumSizeHint());
        check(form->cbValues, form->cbValues->minimumSizeHint());
        // The status wraps, so no particular width is asked for; what counts is the height its
        // text takes at the width it has now.
        check(form->StatusText, {1, form->StatusText->heightAt(form->StatusText->width())});
        return faults;
    }

    // Visible controls drawn over one another: siblings whose rectangles meet.
    QStringList overlaps() const
    {
        QStringList faults;
        QList<QWidget *> shown;
        // Leaves out unnamed widgets and separate windows such as popups. Buttons are left to the
        // next loop, which takes them named or not; listing them here as well would report their
        // overlaps twice.
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->isVisible() && !w->isWindow() && !w->objectName().isEmpty() && !w->inherits("QAbstractButton"))
                shown << w;
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
            if (b->isVisible())
                shown << b;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                QWidget *a = shown[i], *b = shown[j];
                // A child lies on top of its ancestors by design, so such a pair is no fault.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                // Siblings or not, both are mapped to the window's coordinates to be comparable.
                // Touching edges do not meet: x 0 with width 10 covers 0 to 9, so a neighbour at x
                // 10 is clear of it.
                const QRect ra(a->mapTo(form.get(), QPoint()), a->size());
                const QRect rb(b->mapTo(form.get(), QPoint()), b->size());
                if (ra.intersects(rb))
                    faults << a->objectName() + " and " + b->objectName();
            }
        return faults;
    }

    // Lets every layout that a change asked for run, as the event loop does before the
    // next paint.
    static void settle()
    {
        // One layout pass can post events for another, as when a wrapped text grows and moves its
        // neighbours. Five rounds is a fixed limit; nothing here checks that the layout has come
        // to rest.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    PosixComPort port; // outlives the window
    std::unique_ptr<TfrmMain> form;

private:
    QFont m_font;
    QPalette m_palette;
};

TEST_P(WindowLayoutTest, EveryCaptionFitsItsSpace)
{
    EXPECT_EQ(clipped(), QStringList());
    // The longest captions the port button takes, too.
    for (const char *caption : {"Close port", "Open port", "Start", "Stop"}) {
        // Sets the caption directly, without touching the port, so that only the room for the text
        // is tested.
        form->btnStartStop->setText(caption);
        EXPECT_EQ(clipped(), QStringList()) << caption;
    }
}

TEST_P(WindowLayoutTest, TheLongestStatusesShowInFull)
{
    settle();
    // Taken before the first long status, as the width that none of them may change.
    const int width = form->width();
    for (const QString &status : LongestStatuses) {
        form->StatusText->showStatus(status);
        EXPECT_EQ(clipped(), QStringList()) << status.toStdString();
        // Joining with a space puts back the one at which a line was broken, so the result equals
        // the status only if no word was dropped or shortened.
        const QStringList lines = form->StatusText->shownLines(form->StatusText->width());
        EXPECT_EQ(lines.join(' '), status) << "nothing is cut";
        EXPECT_EQ(form->width(), width) << "the status wraps rather than widening the window";
    }
}

TEST_P(WindowLayoutTest, TheStatusTakesNoMoreLinesThanItsText)
{
    // Short, long, short: the last text checks that the bar gives back the lines the long one
    // took.
    for (const QString &status : {QString("Command sent"), LongestStatuses[0], QString("Port opened well")}) {
        form->StatusText->showStatus(status);
        settle();
        // The bar may be a few pixels taller than the text, never a line taller.
        const int needed = form->StatusText->heightAt(form->StatusText->width());
        // With 40 pixels needed and a line spacing of 18, a height of 57 passes and 58 fails.
        EXPECT_LT(form->StatusText->height(), needed + form->StatusText->fontMetrics().lineSpacing())
            << status.toStdString();
    }
}

TEST_P(WindowLayoutTest, GrowsWithItsTextButNeverBelowTheDrawnSizes)
{
    // The drawn sizes, at 120 dpi, scaled to the screen: the floor for every font.
    const double scale = form->logicalDpiX() / 120.0;
    // At 96 dpi the scale is 0.8, so the port button's 105 by 33 becomes at least 84 by 26, and
    // the window's 337 by 446 at least 270 by 357.
    auto atLeast = [scale](QWidget *w, int width, int height) {
        EXPECT_GE(w->width(), qRound(width * scale)) << w->objectName().toStdString();
        EXPECT_GE(w->height(), qRound(height * scale)) << w->objectName().toStdString();
    };
    atLeast(form->btnStartStop, 105, 33);
    atLeast(form->btpPortSetting, 97, 33);
    atLeast(form->niAddress, 105, 24);
    atLeast(form->rgCommand, 273, 193);
    atLeast(form->cbValues, 145, 24);
    atLeast(form->btnSend, 107, 33);
    atLeast(form.get(), 337, 446);
}

TEST_P(WindowLayoutTest, KeepsTheDrawnArrangement)
{
    // Positions are relative to the window, because the controls may have different parents.
    // rightOf and below give the first pixel past the control, so a "less than" check demands a
    // gap while "less or equal" lets two controls touch.
    auto at = [this](QWidget *w) { return w->mapTo(form.get(), QPoint()); };
    auto rightOf = [&](QWidget *w) { return at(w).x() + w->width(); };
    auto below = [&](QWidget *w) { return at(w).y() + w->height(); };
    // Port Settings left and the port button right, both above everything else.
    EXPECT_LT(rightOf(form->btpPortSetting), at(form->btnStartStop).x());
    // The port button and Send both end flush with the right edge of the command group.
    EXPECT_EQ(rightOf(form->btnStartStop), rightOf(form->rgCommand));
    EXPECT_LE(below(form->btnStartStop), at(form->Label1).y());
    // The label over the address field, then the command group, then value and Send.
    EXPECT_EQ(at(form->Label1).x(), at(form->niAddress).x());
    EXPECT_LE(below(form->Label1), at(form->niAddress).y());
    EXPECT_LE(below(form->niAddress), at(form->rgCommand).y()); // the gap gives way on a short screen
    EXPECT_LE(below(form->rgCommand), at(form->Label2).y());
    EXPECT_LE(below(form->Label2), at(form->cbValues).y());
    EXPECT_EQ(at(form->Label2).x(), at(form->cbValues).x());
    EXPECT_EQ(at(form->cbValues).y(), at(form->btnSend).y());
    EXPECT_LT(rightOf(form->cbValues), at(form->btnSend).x());
    EXPECT_EQ(rightOf(form->btnSend), rightOf(form->rgCommand));
    EXPECT_LE(below(form->btnSend), at(form->StatusBar).y());
    // The six commands in order, top to bottom.
    for (int row = 1; row < 6; ++row)
        EXPECT_LT(at(form->rgCommandItems->button(row - 1)).y(), at(form->rgCommandItems->button(row)).y());
}

// Every state the window can be in, each reached as a user reaches it, laid out with
// nothing drawn over anything else, inside the screen; the status and the connection
// line whole on screen and whole for a screen reader.
TEST_P(WindowLayoutTest, EveryStateLaysOutWithoutOverlapInsideTheScreen)
{
    TempConfigHome home;
    PtyPair pty;
    // Values unlike those in the other tests' settings, so the connection line checked below has a
    // speed and a flow control of its own to show.
    const std::string flowControl = "\nBaudRate=115200\nFlowControl=Software\n";
    // Rewrites the stored settings; the next click that opens the port works from them.
    const auto storePort = [&](const std::string &port) {
        home.writeSettingsFile("[ComPort]\nPort=" + port + flowControl);
    };
    const auto clickPort = [&] { QTest::mouseClick(form->btnStartStop, Qt::LeftButton); };
    // A status as the window sets it, which clears the hint.
    const auto show = [&](const QString &status) {
        form->StatusHint->Clear();
        form->StatusText->showStatus(status);
    };

    // Three programs and this one hold the port: the longest hint there is.
    std::vector<std::unique_ptr<QProcess>> holders;
    for (int i = 0; i < 3; ++i) {
        holders.push_back(std::make_unique<QProcess>());
        // sleep does not read its input, but having the device open as standard input makes it one
        // more program that holds the port.
        holders.back()->setStandardInputFile(QtText::ToQString(pty.slavePath()));
        holders.back()->start("sleep", {"30"});
        ASSERT_TRUE(holders.back()->waitForStarted());
    }
    // Ends the holders however the test is left, also when Open() below throws. Declared after
    // them, it runs while they still exist.
    const auto stopHolders = qScopeGuard([&] {
        for (auto &h : holders) {
            h->kill();
            h->waitForFinished();
        }
    });
    // The fourth holder is this process itself, through a port object apart from the window's.
    PosixComPort otherOwner;
    TComSettings taken;
    taken.Port = pty.slavePath();
    otherOwner.SetSettings(taken);
    otherOwner.Open();

    // The order matters, as all states share one window. The first ones keep the port closed;
    // "open, flow control on" makes otherOwner let go before the click, and the states after it
    // only change the status while the port stays as it is. The missing permission is handed over
    // as an error object, so no device with such rights is needed.
    const struct {
        const char *state;
        std::function<void()> reach;
    } states[] = {
        {"idle", [] {}},
        {"no such port (hint)", [&] { storePort("ttyNoSuchAdapter9"); clickPort(); }},
        {"no permission (hint)",
         [&] { form->Behaviour().ComPortLost(EComPort("Unable to open com port", EACCES)); }},
        {"in use by four (hint)", [&] { storePort(pty.slavePath()); clickPort(); }},
        {"the longest error", [&] { show(LongestStatuses[0]); }},
        {"open, flow control on", [&] { otherOwner.Close(); storePort(pty.slavePath()); clickPort(); }},
        {"open, write timed out", [&] { show(LongestStatuses[2]); }},
        {"open, value error", [&] { show("Error: '12x' is not a valid integer value"); }},
        {"open, the longest error", [&] { show(LongestStatuses[0]); }},
        {"open, sent", [&] { show("Command sent"); }},
    };
    for (const auto &st : states) {
        // Adds the state's name to each failure reported in this round.
        SCOPED_TRACE(st.state);
        st.reach();
        settle();
        EXPECT_EQ(clipped(), QStringList());
        EXPECT_EQ(overlaps(), QStringList());
        // 13 pt at scale 2 needs more lines than 768 screen lines hold, hint or none: the
        // window then opens at the screen's top left (WindowPosition).
        const bool screenTooShortForTheFont = GetParam().pointSize > 0 && form->devicePixelRatio() > 1.5;
        // The screen without panels; it is compared with the window's frame, title bar included,
        // and not just with its contents.
        const QRect available = form->screen()->availableGeometry();
        EXPECT_TRUE(screenTooShortForTheFont || available.contains(form->frameGeometry()))
            << "frame " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
            << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on " << available.width()
            << "x" << available.height();
        const QString status = form->StatusText->text();
        EXPECT_EQ(form->StatusText->shownLines(form->StatusText->width()).join(' '), status) << "shown whole";
        // The accessible name carries the hint after the status, separated by a space, so one
        // notification tells both.
        QString heard = status;
        if (form->StatusHint->isVisible())
            heard += " " + form->StatusHint->text();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(form->StatusText)->text(QAccessible::Name), heard);
        if (form->ComPort->Connected()) {
            // mid(5) drops "/dev/": a slave path of /dev/pts/7 gives "pts/7 · 115200 8N1
            // XON/XOFF". The 8N1 comes from defaults, as the stored settings name only port, speed
            // and flow control.
            EXPECT_EQ(form->ConnectionStatus->text(), QtText::ToQString(pty.slavePath()).mid(5) + " · 115200 8N1 XON/XOFF");
            // The text is measured as well, since text() would be the same for a label too narrow
            // to show it.
            EXPECT_LE(form->ConnectionStatus->fontMetrics().horizontalAdvance(form->ConnectionStatus->text()),
                      form->ConnectionStatus->contentsRect().width());
        }
        if (form->StatusHint->isVisible()) {
            // A wrapped label needs more height the narrower it is, so the need is worked out for
            // its present width.
            EXPECT_GE(form->StatusHint->height(), form->StatusHint->heightForWidth(form->StatusHint->width()))
                << "every line of the hint: " << form->StatusHint->text().toStdString();
        }
    }
    // The last state sets its status through show(), which clears the hint first.
    EXPECT_TRUE(form->StatusHint->isHidden()) << "a new status clears the hint";
}

// Runs each test of the fixture once per Look, under names such as
// Looks/WindowLayoutTest.EveryCaptionFitsItsSpace/Font13pt.
INSTANTIATE_TEST_SUITE_P(Looks, WindowLayoutTest,
                         testing::Values(Look{"DefaultFont", 0, false}, Look{"Font13pt", 13, false},
                                         Look{"Font13ptDark", 13, true}, Look{"Dark", 0, true}),
                         [](const testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });

// The status itself, apart from any window.
class StatusLabelTest : public testing::Test
{
protected:
    // No layout holds this label, so the width set here is the one the tests below wrap to.
    void SetUp() override
    {
        label.resize(270, 100);
        label.show();
    }

    StatusLabel label;
};

TEST_F(StatusLabelTest, UserTextIsShownAsTypedNeverAsMarkup)
{
    const QString status = "Error: '<b>1</b><img src=x>' is not a valid integer value";
    label.showStatus(status);
    EXPECT_EQ(label.text(), status);
    // At 2000 pixels wrapping plays no part; a label that took the text as markup would lose the
    // tags.
    EXPECT_EQ(label.shownLines(2000), QStringList({status}));
}

TEST_F(StatusLabelTest, AMegabyteIsCutToThreeLinesAtOnce)
{
    // Three ways to break a line: a run of digits has no place for it, spaces offer one after
    // another, and ideographs may be parted between any two. Each fill is repeated 1,048,576
    // times.
    for (const QChar fill : {QChar('1'), QChar(' '), QChar(0x4E00)}) {
        const QString status = "Error: '" + QString(1 << 20, fill) + "' is not a valid integer value";
        QElapsedTimer clock;
        clock.start();
        label.showStatus(status);
        const QStringList lines = label.shownLines(label.width());
        const int height = label.heightAt(label.width());
        // Inside the timed stretch, so that pending layout and painting count as well as wrapping
        // and measuring.
        QCoreApplication::processEvents();
        EXPECT_LT(clock.elapsed(), 500) << "fill " << int(fill.unicode());
        EXPECT_EQ(label.text(), status) << "the text itself is kept whole";
        // Stops the test here on an empty list, because last() below needs an element.
        ASSERT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), StatusLabel::MaxLines);
        // The ellipsis shows the reader that text was left out.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        // Room for the lines, the margin above and below, and 2 pixels to spare: with three lines
        // of 18 pixels and a margin of 4, at most 64.
        EXPECT_LE(height, StatusLabel::MaxLines * label.fontMetrics().lineSpacing() + 2 * label.margin() + 2);
        for (const QString &line : lines)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), label.contentsRect().width());
    }
}

TEST_F(StatusLabelTest, NarrowWidthsWrapIntoMoreLines)
{
    const QString status = LongestStatuses[0];
    // The 10 extra pixels leave room for the margins around the text. A text 400 wide gives 410,
    // where it fits on one line, and half of that, 205, forces a break.
    const int wide = label.fontMetrics().horizontalAdvance(status) + 10;
    label.showStatus(status);
    EXPECT_EQ(label.shownLines(wide).size(), 1);
    EXPECT_GT(label.shownLines(wide / 2).size(), 1);
    EXPECT_EQ(label.shownLines(wide / 2).join(' '), status);
    // Both methods take the width as an argument, so the label need not be resized to compare two
    // widths.
    EXPECT_GT(label.heightAt(wide / 2), label.heightAt(wide));
}

// One case for WindowPosition: the usable part of the screen, the wanted top left corner, the
// window's outer size and the corner that should come out.
struct Placement {
    const char *name;
    QRect available;
    QPoint drawn;
    QSize frame;
    QPoint expected;
};

class WindowPositionTest : public testing::TestWithParam<Placement>
{
};

// The wanted corner is kept if the whole frame then lies on the screen; otherwise the window is
// centred in both directions, but never starts left of or above the usable area. Plain rectangles
// go in, so no such screen has to exist.
TEST_P(WindowPositionTest, DrawnPositionOnlyWhenTheWholeWindowFits)
{
    const Placement &p = GetParam();
    EXPECT_EQ(WindowPosition(p.available, p.drawn, p.frame), p.expected);
}

// FitsExactly: 242 + 275 = 517 and 263 + 384 = 647, just the screen's size, so the corner stays.
// OverTheBottom: x is (1600 - 686) / 2 = 457, while (900 - 960) / 2 is negative and y becomes 0.
// BelowAPanel: y 10 lies under the panel, so the window is centred at x 749 / 2 = 374, rounded
// down, and y 32 + (736 - 384) / 2 = 208. SecondScreen counts from the screen's own left edge:
// 1920 + 502 = 2422.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPositionTest,
    testing::Values(
        Placement{"Fits", {0, 0, 1024, 768}, {242, 263}, {275, 384}, {242, 263}},
        Placement{"FitsExactly", {0, 0, 517, 647}, {242, 263}, {275, 384}, {242, 263}},
        Placement{"OverTheBottom", {0, 0, 1600, 900}, {604, 658}, {686, 960}, {457, 0}},
        Placement{"OverTheRight", {0, 0, 800, 1200}, {604, 658}, {300, 400}, {250, 400}},
        Placement{"BelowAPanel", {0, 32, 1024, 736}, {242, 10}, {275, 384}, {374, 208}},
        Placement{"SecondScreen", {1920, 0, 1280, 1024}, {242, 263}, {275, 384}, {2422, 320}},
        Placement{"LargerThanTheScreen", {0, 24, 640, 456}, {242, 263}, {700, 500}, {0, 24}}),
    [](const testing::TestParamInfo<Placement> &info) { return std::string(info.param.name); });

// Checks on a real screen, with the frame the window system gives, what the cases above check in
// numbers.
TEST(WindowPlacementTest, TheWindowIsWhollyOnItsScreen)
{
    PosixComPort port;
    TfrmMain form{port};
    ASSERT_TRUE(ShowActive(form));
    const QRect available = form.screen()->availableGeometry();
    // A frame larger than the screen cannot lie inside it, so the position is checked only when
    // both width and height fit.
    if (form.frameGeometry().width() <= available.width() && form.frameGeometry().height() <= available.height()) {
        EXPECT_TRUE(available.contains(form.frameGeometry()))
            << "frame at " << form.frameGeometry().x() << "," << form.frameGeometry().y();
    }
}

} // namespace
