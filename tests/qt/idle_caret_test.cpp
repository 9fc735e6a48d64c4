// An idle window sleeps: after a while without a key or click the caret stops blinking,
// so nothing wakes the program, with the port open and the focus in a field; the next key
// or click starts the blinking again.
#include "QtPrinters.h"
#include "ConfigHome.h"
#include "PtyPair.h"
#include "TestSupport.h"
#include "ComMainForm.h"
#include "PosixComPort.h"
#include "IdleCaret.h"
#include "HexEdits.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

// How often the event loop went to sleep during this many milliseconds.
int sleepsDuring(int ms)
{
    int sleeps = 0;
    const auto counter = QObject::connect(QAbstractEventDispatcher::instance(),
                                          &QAbstractEventDispatcher::aboutToBlock, [&sleeps] { ++sleeps; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counter);
    return sleeps;
}

class IdleCaretTest : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=9600\n");
        emptySpanSleeps = qMin(sleepsDuring(300), sleepsDuring(300)); // no window shown, no caret
        caret.setRestAfter(RestAfter);
        ASSERT_TRUE(ShowActive(form));
        form.OpenClick();
        ASSERT_TRUE(form.btnSend->isEnabled()) << "the port is open";
    }

    // How often the event loop woke up in this span, beyond what the span's own timer
    // costs with nothing else going on.
    int wakeUpsDuring(int ms) { return sleepsDuring(ms) - emptySpanSleeps; }

    // Long enough to see the caret blink at its usual period (a second) in between.
    static constexpr auto RestAfter = 1500ms;

    bool restsWithin(std::chrono::milliseconds wait)
    {
        return QTest::qWaitFor([this] { return caret.resting(); }, static_cast<int>(wait.count()));
    }

    int emptySpanSleeps = 0;
    TempConfigHome home;
    PtyPair pty;
    IdleCaret caret;
    PosixComPort port;
    TfrmMain form{port};
};

TEST_P(IdleCaretTest, RestsWhenIdleAndBlinksAgainOnInput)
{
    QWidget *field = std::string(GetParam()) == "address" ? static_cast<QWidget *>(form.niAddress)
                                                          : form.cbValues->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());

    EXPECT_GE(wakeUpsDuring(1000), 1) << "the caret blinks while the user is at work";
    EXPECT_FALSE(caret.resting());
    ASSERT_TRUE(restsWithin(RestAfter + 1000ms));
    EXPECT_EQ(wakeUpsDuring(1500), 0) << "idle, nothing wakes the window";

    const std::function<void()> inputs[] = {
        [field] { QTest::keyClick(field, Qt::Key_End); },
        [field] { QTest::mouseClick(field, Qt::LeftButton); },
    };
    for (const auto &input : inputs) {
        input();
        EXPECT_FALSE(caret.resting());
        EXPECT_GE(wakeUpsDuring(1000), 1) << "blinking again";
        ASSERT_TRUE(restsWithin(RestAfter + 1000ms));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, IdleCaretTest, testing::Values("address", "value"));

} // namespace
