/*
 * Drives real windows for the tests: brings them to the front, sends keys through the native
 * window and answers modal windows while the code that opened them is still waiting. OnNextModal
 * queues a handler in the one shared queue, and a 10 ms timer runs it from inside the modal
 * window's own event loop. A handler therefore has to be queued before the call that opens the
 * window, as MessageBoxTextDuring does.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <memory>

bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void PressReturnIn(QWidget *control, Qt::Key key)
{
    control->setFocus();
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(control->window()->windowHandle(), key, mods);
}

namespace {

// Handlers waiting for modal windows, served in the order they were asked for; each
// modal window goes to one handler only.
struct ModalQueue {
    struct Waiting {
        int id;
        std::function<void(QWidget *)> action;
    };
    std::deque<Waiting> waiting;
    int lastId = 0;
    // Becomes null when the window is destroyed, so a later window at the same address still
    // counts as new.
    QPointer<QWidget> lastServed;
    QTimer *poll = nullptr;

    void serve()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == lastServed || waiting.empty())
            return;
        // Window and queue are updated before the handler runs: it may spin an event loop that
        // enters serve() again, and the same window must not use up the next handler.
        lastServed = modal;
        auto action = std::move(waiting.front().action);
        waiting.pop_front();
        if (waiting.empty())
            poll->stop();
        action(modal);
    }
};

ModalQueue &modalQueue()
{
    static ModalQueue queue;
    if (!queue.poll) {
        queue.poll = new QTimer(qApp);
        QObject::connect(queue.poll, &QTimer::timeout, [] { modalQueue().serve(); });
    }
    return queue;
}

} // namespace

int OnNextModal(std::function<void(QWidget *)> action)
{
    ModalQueue &queue = modalQueue();
    queue.waiting.push_back({++queue.lastId, std::move(action)});
    queue.poll->start(10);
    return queue.lastId;
}

void CancelOnNextModal(int id)
{
    std::erase_if(modalQueue().waiting, [id](const auto &w) { return w.id == id; });
}

QString MessageBoxTextDuring(const std::function<void()> &trigger)
{
    QString text = QStringLiteral("<no message box>");
    const int id = OnNextModal([&text](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            text = box->text();
        modal->close();
    });
    trigger();
    CancelOnNextModal(id); // when trigger() showed nothing, a later modal is not ours
    return text;
}
