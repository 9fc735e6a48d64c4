#include "ApplicationTitle.h"
#include "ComMainForm.h"
#include "IdleCaret.h"
#include "QuitOnSignal.h"
#include "ReturnKeyFilter.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvane/orvane.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QuitOnSignal quitOnSignal;
    IdleCaret idleCaret;

    TfrmMain frmMain;
    frmMain.show();
    ReturnKeyFilter returnKey(frmMain.windowHandle());
    return QApplication::exec();
}
