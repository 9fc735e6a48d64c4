#include "ApplicationTitle.h"
#include "ComMainForm.h"
#include "IdleCaret.h"
#include "PlainPng.h"
#include "QuitOnSignal.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The icon loads no image plugin (see PlainPng.h).
    QApplication::setWindowIcon(QIcon(PlainPng(QStringLiteral(":/orvane/orvane.png"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QuitOnSignal quitOnSignal;
    IdleCaret idleCaret;

    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
