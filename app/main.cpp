#include "app/ComMainForm.h"
#include "app/CommandTable.h"
#include "app/IdleCaret.h"
#include "app/QuitOnSignal.h"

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
    return QApplication::exec();
}
