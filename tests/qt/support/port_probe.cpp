// Runs one port or settings operation in a process of its own and prints the outcome, so
// tests can run it as another user or under resource limits.
//   port_probe open    the window's port button, with the stored settings; prints the status
//   port_probe reopen  the port button three times: open, close, open; prints the last status
//   port_probe load    loads the stored settings; prints "loaded port=<port>" or the error
//   port_probe store P stores settings with port P; prints "stored" or the error
//   port_probe hold    opens the stored port, prints "holding" and keeps it until killed
//   port_probe settings  the window's Port Settings, confirmed with OK as it opens; prints
//                      the text of each message box on a line of its own, then "done"
#include "ConfigHome.h"

#include "ComMainForm.h"
#include "PosixComPort.h"
#include "QtText.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    const QString command = args.value(0);
    if (command == "settings") {
        PosixComPort port;
        TfrmMain form{port};
        // Each modal window as it shows: a message box is read and closed, the dialog confirmed.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                print(box->text());
                box->close();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialog->accept();
            }
        });
        answer.start(10);
        form.btnSettingsClick();
        print("done");
        return 0;
    }
    if (command == "open" || command == "reopen") {
        PosixComPort port;
        TfrmMain form{port};
        form.OpenClick();
        if (command == "reopen") {
            form.OpenClick();
            form.OpenClick();
        }
        print(form.StatusText->text());
        return 0;
    }
    PosixComPort port;
    try {
        if (command == "load") {
            port.LoadSettings(WindowSettingsPath);
            print("loaded port=" + QtText::ToQString(port.Settings().Port));
            return 0;
        }
        if (command == "hold") {
            port.LoadSettings(WindowSettingsPath);
            port.Open();
            print("holding");
            std::fflush(stdout);
            return QApplication::exec();
        }
        if (command == "store" && args.size() == 2) {
            TComSettings s = port.Settings();
            s.Port = QtText::ToUtf8(args[1]);
            port.SetSettings(s);
            port.StoreSettings(WindowSettingsPath);
            print("stored");
            return 0;
        }
    } catch (const EComPort &e) {
        print(QtText::ToQString(e.message()));
        return 0;
    }
    std::fprintf(stderr, "usage: port_probe open | reopen | load | store PORT | hold | settings\n");
    return 2;
}
