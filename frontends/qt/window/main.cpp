#include "ApplicationTitle.h"
#include "ComMainForm.h"
#include "FatalSignals.h"
#include "IdleCaret.h"
#include "PlainPng.h"
#include "PosixComPort.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    FatalSignals::Install(); // first: QuitOnSignal takes SIGTERM, SIGINT and SIGHUP over
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The icon loads no image plugin (see PlainPng.h).
    QApplication::setWindowIcon(QIcon(PlainPng(QStringLiteral(":/orvane/orvane.png"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QuitOnSignal quitOnSignal;
    IdleCaret idleCaret;

    PosixComPort port; // before the window, which closes it as it goes
    TfrmMain frmMain(port);
    frmMain.show();
    return QApplication::exec();
}
