// Send from the window to the bytes at the node, through a real pseudo-terminal.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "HexEdits.h"
#include "PosixComPort.h"
#include "ValueConversion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test opens the port through the window, enters an address or value, presses Send or Enter
// and compares the bytes read at the master side with the status line and the history. Member
// order matters: the temporary configuration exists before the window is built, and the window,
// which holds the port by reference, is destroyed first.
class SendTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowActive(form));
    }

    // The window already exists when this writes the settings, so the click on Start has to pick
    // them up from the file. A failed ASSERT leaves only this helper; the calling test goes on.
    void openPort(const char *flowControl = "None")
    {
        home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=9600\nFlowControl="
                               + flowControl + "\n");
        QTest::mouseClick(form.btnStartStop, Qt::LeftButton);
        ASSERT_EQ(status(), "Port opened well");
    }

    // Sets the text in one step without key events, so typing aids such as completion are not
    // exercised; tests about typing use keyClicks instead.
    void typeValue(const QString &text)
    {
        form.cbValues->setEditText(text);
    }

    // Gives the rows in list order, so a comparison checks the order of adding as well as the
    // texts.
    QStringList history() const
    {
        QStringList items;
        for (int i = 0; i < form.cbValues->count(); ++i)
            items << form.cbValues->itemText(i);
        return items;
    }

    QString status() const { return form.StatusText->text(); }

    TempConfigHome home;
    PtyPair pty;
    PosixComPort port;
    TfrmMain form{port};
};

TEST_F(SendTest, TheDefaultsSendParameterZeroToNode10)
{
    openPort();
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    const std::string line = pty.read(9);
    // The bytes of "10 P 0 \r\n", including the space before the line end. The history still has
    // one row, because the value sent was already in it.
    EXPECT_EQ(QByteArray::fromStdString(line).toHex(' '), "31 30 20 50 20 30 20 0d 0a");
    EXPECT_EQ(status(), "Command sent");
    EXPECT_EQ(history(), QStringList({"0"}));
}

// Values are entered as decimal, or as hex after $, x or 0X, and go out as 32-bit hex. "0123" is
// decimal 123, hence 7B and not octal; "-1" wraps to FFFFFFFF. Decimal stops at the signed limit,
// so 2147483648 is refused, while $FFFFFFFF still fits in 32 bits. A leading space is accepted, a
// trailing one is not.
TEST_F(SendTest, EachValueTextSendsItsNumberOrNothing)
{
    openPort();
    form.rgCommandItems->button(4)->setChecked(true); // LED brightness
    const struct {
        const char *text;
        const char *line; // nullptr: nothing is sent
    } cases[] = {
        {"255", "10 B FF \r\n"},
        {"$ff", "10 B FF \r\n"},
        {"-1", "10 B FFFFFFFF \r\n"},
        {"0123", "10 B 7B \r\n"},
        {"x1F", "10 B 1F \r\n"},
        {"0X10", "10 B 10 \r\n"},
        {"+7", "10 B 7 \r\n"},
        {"-$1", "10 B FFFFFFFF \r\n"},
        {"  200", "10 B C8 \r\n"},
        {"-2147483648", "10 B 80000000 \r\n"},
        {"$FFFFFFFF", "10 B FFFFFFFF \r\n"},
        {"12 ", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"2147483648", nullptr},
        {"$100000000", nullptr},
    };
    for (const auto &c : cases) {
        typeValue(QString::fromLatin1(c.text));
        PressReturnIn(form.cbValues->lineEdit());
        // Read in each round, also when nothing is expected, so stray bytes are blamed on the text
        // that caused them.
        const std::string sent = pty.readAll(30);
        if (c.line) {
            EXPECT_EQ(sent, std::string(c.line)) << '"' << c.text << '"';
            EXPECT_EQ(status(), "Command sent") << c.text;
        } else {
            EXPECT_EQ(sent, std::string()) << '"' << c.text << '"';
            EXPECT_EQ(status(), QStringLiteral("Error: '%1' is not a valid integer value").arg(c.text));
        }
    }
    // Rows are compared by text and not by number: "255" and "$ff" send the same value but are
    // both kept.
    EXPECT_EQ(history(), QStringList({"0", "255", "$ff", "-1", "0123", "x1F", "0X10", "+7", "-$1", "  200",
                                      "-2147483648", "$FFFFFFFF"}))
        << "converted texts as typed, each once; failed ones never";
}

TEST_F(SendTest, TheHistoryKeepsEachTextOnceAndTellsCaseApart)
{
    openPort();
    for (const char *text : {"$ff", "$FF", "$ff", "0"}) {
        typeValue(QString::fromLatin1(text));
        PressReturnIn(form.cbValues->lineEdit());
    }
    // The repeated "$ff" adds no row and does not move the old one, and "0" was there from the
    // start; all four sends still go out.
    EXPECT_EQ(history(), QStringList({"0", "$ff", "$FF"}));
    EXPECT_EQ(pty.readAll(30), "10 P FF \r\n10 P FF \r\n10 P FF \r\n10 P 0 \r\n");
}

TEST_F(SendTest, WhatIsTypedIsWhatIsSentWhateverTheHistoryHolds)
{
    openPort();
    // Each short text follows a longer one that begins the same way: "1" after "100", and "$F"
    // after "$ff", which matches only if case is ignored. A completing box would send 64 or FF
    // again in place of 1 or F.
    for (const char *typed : {"100", "1", "$ff", "$F"}) {
        QLineEdit *box = form.cbValues->lineEdit();
        box->setFocus();
        box->selectAll();
        // Real key events are needed here, since a completer reacts to typing and not to a text
        // set by the program.
        QTest::keyClicks(box, QString::fromLatin1(typed));
        PressReturnIn(box);
        EXPECT_EQ(form.cbValues->currentText(), typed) << "nothing completed the typing";
    }
    EXPECT_EQ(pty.readAll(30), "10 P 64 \r\n10 P 1 \r\n10 P FF \r\n10 P F \r\n");
}

TEST_F(SendTest, TheAddressIsReadFromTheField)
{
    openPort();
    // Only the field's text is changed, so the 0 sent below shows that the address is taken from
    // that text and not from an earlier number.
    form.niAddress->setText("");
    PressReturnIn(form.cbValues->lineEdit());
    EXPECT_EQ(pty.readAll(30), "0 P 0 \r\n") << "an empty address sends 0";

    // Enter while the field has the focus reads it as it stands: all 32 bits.
    form.niAddress->setFocus();
    form.niAddress->setText("FFFFFFFF");
    PressReturnIn(form.niAddress);
    EXPECT_EQ(pty.readAll(30), "FFFFFFFF P 0 \r\n");
    EXPECT_EQ(form.niAddress->text(), "FFFFFFFF");

    // Clicking Send takes the focus first, which re-normalises the field: the number stays.
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    EXPECT_EQ(pty.readAll(30), "FFFFFFFF P 0 \r\n");
    EXPECT_EQ(form.niAddress->text(), "FFFFFFFF");
}

// The upper half of the addresses is no negative number that becomes node 0: each goes
// to its own node, whether the field still has the focus or has been left.
TEST_F(SendTest, EveryAddressUpToFFFFFFFFReachesItsOwnNode)
{
    openPort();
    // The three routes differ in where the focus is when the address is read: still in the field,
    // taken by the button, or moved on by Tab.
    const struct {
        const char *route;
        std::function<void()> send;
    } routes[] = {
        {"Enter in the field", [this] { PressReturnIn(form.niAddress); }},
        {"a click on Send", [this] { QTest::mouseClick(form.btnSend, Qt::LeftButton); }},
        {"Tab, then Enter",
         [this] {
             QTest::keyClick(form.niAddress, Qt::Key_Tab);
             // Enter goes to whichever widget Tab reached, so the test does not depend on the tab
             // order.
             PressReturnIn(QApplication::focusWidget());
         }},
    };
    // Values around the sign bit: as signed 32-bit numbers these are -1, the lowest and the
    // highest.
    for (const char *address : {"FFFFFFFF", "80000000", "7FFFFFFF"}) {
        for (const auto &r : routes) {
            form.niAddress->setFocus();
            // Selecting first makes the typing replace the address left by the previous round
            // instead of adding to it.
            form.niAddress->selectAll();
            QTest::keyClicks(form.niAddress, QString::fromLatin1(address));
            r.send();
            EXPECT_EQ(pty.readAll(30), std::string(address) + " P 0 \r\n") << r.route;
            EXPECT_EQ(form.niAddress->text(), address) << r.route;
        }
    }
}

// Cut to what its box holds, a pasted megabyte 0...0200 was 0, and 0...01F in the address
// field was node 0: a text too long for its field is refused whole, as any bad paste is.
TEST_F(SendTest, ATextTooLongForItsFieldIsRefusedWholeNeverCutAndSent)
{
    openPort();
    typeValue("5");
    QLineEdit *box = form.cbValues->lineEdit();
    box->setFocus();
    box->selectAll();
    // 1048576 zeros and then 200: read whole this is 200, cut short it is 0. Since the box shows
    // "5" before the paste, a refusal can be told from both.
    QGuiApplication::clipboard()->setText(QString(1 << 20, u'0') + "200");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.cbValues->currentText(), "5");

    form.niAddress->setFocus();
    form.niAddress->selectAll();
    QGuiApplication::clipboard()->setText(QString(300, u'0') + "1F");
    QTest::keyClick(form.niAddress, Qt::Key_V, Qt::ControlModifier);
    // The default address is still there, which the line read below confirms by starting with
    // "10".
    EXPECT_EQ(form.niAddress->text(), "10");

    PressReturnIn(box);
    EXPECT_EQ(pty.readAll(30), "10 P 5 \r\n") << "what the fields show is what is sent";
    EXPECT_EQ(status(), "Command sent");

    // The longest text the box holds is taken whole.
    const QString longest = QString(Commands::MaxValueTextLength - 3, u'0') + "200";
    QGuiApplication::clipboard()->setText(longest);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.cbValues->currentText(), longest);
    PressReturnIn(box);
    EXPECT_EQ(pty.readAll(30), "10 P C8 \r\n");
}

TEST_F(SendTest, EveryCommandSendsItsCode)
{
    openPort();
    std::string codes;
    for (int row = 0; row < 6; ++row) {
        form.rgCommandItems->button(row)->setChecked(true);
        // Enter is pressed on the radio button itself, so this also checks that Send works with
        // the focus in the command list.
        PressReturnIn(form.rgCommandItems->button(row));
        const std::string line = pty.readAll(30);
        // In "10 P 0 \r\n" the code is the character at index 3, after the two address digits and
        // a space. A line too short adds nothing, so the final comparison fails instead of reading
        // past its end.
        codes += line.size() > 3 ? line.substr(3, 1) : std::string();
    }
    EXPECT_EQ(codes, "PIMABL");
}

TEST_F(SendTest, AWriteHeldByTheNodeIsAnErrorWithinItsTimeout)
{
    // Software flow control is what makes the terminal obey the XOFF written below; with "None"
    // the write would not be held.
    openPort("Software");
    pty.write("\x13"); // XOFF: the node stops reading
    QTest::qWait(20);
    typeValue("7");

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    // The click returns only when the write has ended, so this measures the whole time the window
    // was blocked.
    const qint64 took = clock.elapsed();

    EXPECT_EQ(status(), "Error: Write timed out (0 of 9 bytes written)");
    // "10 P 7 \r\n" has 9 bytes, so the timeout is 1000 + 900 = 1900 ms; the other 300 ms are
    // slack for a busy machine.
    EXPECT_LE(took, 1000 + 100 * 9 + 300) << "the write timeout is 1000 ms plus 100 ms a byte";
    EXPECT_EQ(history(), QStringList({"0", "7"})) << "added before the write";
    EXPECT_TRUE(form.btnSend->isEnabled());
    // A timeout is not a loss: the port stays open and the button usable, so the user can try
    // again.
    EXPECT_TRUE(form.ComPort->Connected());

    pty.write("\x11"); // XON: the window answers and the next send goes through
    QTest::qWait(20);
    // Throws away whatever arrived once output was released, so the last check sees only the new
    // command.
    pty.readAll(30);
    typeValue("1");
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    EXPECT_EQ(status(), "Command sent");
    EXPECT_EQ(pty.readAll(30), "10 P 1 \r\n");
}

TEST_F(SendTest, AWriteToAGoneNodeIsAnError)
{
    openPort();
    pty.closeMaster();
    typeValue("5");
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    // The error is worded as on Windows here too, with code 5 for a device that is gone.
    EXPECT_EQ(status(), "Error: WriteFile function failed (win error code: 5)");
    // The value is kept although its write failed, as with a timeout: it joins the history once
    // converted.
    EXPECT_EQ(history(), QStringList({"0", "5"}));
}

// Posts a press of Send to the window as the windowing system delivers one, with its
// timestamp: Enter, or a click on the button.
void postPress(TfrmMain &form, bool click, quint64 timestamp)
{
    // Events go to the native window and not to a widget, so Qt routes them by focus and position
    // as it does for real input.
    QWindow *window = form.windowHandle();
    if (!click) {
        // postEvent takes ownership and deletes the event after delivery, so it must be on the
        // heap.
        auto *press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        press->setTimestamp(timestamp);
        QCoreApplication::postEvent(window, press);
        return;
    }
    // The button's centre in window coordinates, since the window is the receiver.
    const QPointF at = form.btnSend->mapTo(&form, form.btnSend->rect().center());
    // A click needs both events. The release is stamped 1 ms after the press, which keeps it ahead
    // of the next click when presses are 10 ms apart.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event: left held on the press, none on the
        // release.
        auto *event = new QMouseEvent(type, at, form.mapToGlobal(at), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event->setTimestamp(timestamp++);
        QCoreApplication::postEvent(window, event);
    }
}

TEST_F(SendTest, PressesMadeWhileAWriteIsHeldCostNoFurtherTimeout)
{
    openPort("Software");
    const struct {
        const char *what;
        bool click;
    } routes[] = {{"Enter", false}, {"clicks on Send", true}};
    quint64 time = 1000000; // the windowing system's clock, in milliseconds
    for (const auto &route : routes) {
        pty.write("\x13"); // XOFF
        QTest::qWait(20);
        // The presses are stamped 0, 10, 20, 30 and 40 ms after the first, well inside the 1900 ms
        // its write is held.
        constexpr int Presses = 5;
        for (int i = 0; i < Presses; ++i)
            postPress(form, route.click, time + 10 * i); // all made while the first one blocks

        QElapsedTimer clock;
        clock.start();
        // Delivers all the queued presses in one call. If each were sent, this would take about 5
        // times 1900 ms, 9500 in all, against a bound of 2400.
        QCoreApplication::sendPostedEvents();
        EXPECT_LT(clock.elapsed(), 1000 + 100 * 9 + 500) << route.what << ": one write timeout, not " << Presses;
        EXPECT_EQ(status(), "Error: Write timed out (0 of 9 bytes written)") << route.what;

        pty.write("\x11"); // XON
        QTest::qWait(20);
        // With output released, a press that had merely been put off would show up here.
        EXPECT_EQ(pty.readAll(30), "") << route.what << ": no queued press was sent later";

        // The jump of 100 seconds puts the new stamp far beyond the held write, so the window must
        // not take this press for one of the queued ones.
        time += 100000; // a press made after the window answered is a new action
        postPress(form, route.click, time);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(status(), "Command sent") << route.what;
        EXPECT_EQ(pty.readAll(30), "10 P 0 \r\n") << route.what;
        time += 100000;
    }
}

TEST_F(SendTest, ASendCostsNoMoreWithAHundredThousandValuesInTheHistory)
{
    openPort();
    int next = 1;
    // CPU milliseconds a Send of a new value costs, on average.
    auto costOfASend = [&] {
        constexpr int Sends = 200;
        // CPU time and not elapsed time, so waiting and other processes hardly disturb the
        // comparison.
        const double before = CpuMilliseconds();
        for (int i = 0; i < Sends; ++i) {
            // The counter runs on across both measurements, so each text is new and the check for
            // duplicates finds no early match.
            typeValue(QString::number(next++));
            // Calls the handler directly, leaving the cost of simulated mouse events out of the
            // figure.
            form.btnSendClick();
        }
        // Empties the pseudo-terminal between the measurements, so unread lines from the first do
        // not hold up writes in the second.
        pty.readAll(0);
        return (CpuMilliseconds() - before) / Sends;
    };
    const double few = costOfASend();
    QStringList many;
    // Numbers from 1000000 up cannot collide with the 1 to 400 that the two measurements send.
    for (int i = 0; i < 100000; ++i)
        many << QString::number(i + 1000000);
    form.cbValues->addItems(many);
    const double hundredThousand = costOfASend();

    EXPECT_EQ(status(), "Command sent");
    // Twice the small cost allows for variation, and the fixed 0.2 ms keeps a tiny base from
    // making the bound too tight: 0.05 ms would allow 0.3. A search through all the rows on each
    // Send would grow with the list.
    EXPECT_LT(hundredThousand, 2 * few + 0.2) << "ms of CPU a Send: " << few << " with a few values";
    // The initial "0", the first 200 sends, the added rows and the second 200 sends: 100401 rows,
    // so no send was skipped or taken for a duplicate.
    EXPECT_EQ(form.cbValues->count(), 1 + 200 + 100000 + 200);
}

} // namespace
