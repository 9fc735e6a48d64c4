#include "ApplicationTitle.h"
#include "ComMainForm.h"
#include "FatalSignals.h"
#include "IdleCaret.h"
#include "OrvaneVersion.h"
#include "PlainPng.h"
#include "PosixComPort.h"
#include "PosixDeviceWatch.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version are answered before Qt starts, so they work without a display.
// Returns true when one was answered.
bool answeredCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvane %s\n", OrvaneVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: orvane [--help | --version]\n"
                        "The Orvane motor control software: a window that sends commands to a\n"
                        "motor-controller node over a serial line. It takes no other arguments\n"
                        "besides those of Qt. orvane-send sends the same commands from a shell.\n"
                        "See man orvane.\n");
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (answeredCommandLine(argc, argv))
        return 0;
    FatalSignals::Install(); // first: QuitOnSignal takes SIGTERM, SIGINT and SIGHUP over
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The icon loads no image plugin (see PlainPng.h).
    QApplication::setWindowIcon(QIcon(PlainPng(QStringLiteral(":/orvane/orvane.png"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QuitOnSignal quitOnSignal;
    IdleCaret idleCaret;

    PosixDeviceWatch devices; // before the window, which waits on it for a lost adapter
    PosixComPort port;        // before the window, which closes it as it goes
    TfrmMain frmMain(port, nullptr, &devices);
    frmMain.show();
    return QApplication::exec();
}
