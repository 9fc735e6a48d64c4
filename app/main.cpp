#include "app/ComMainForm.h"
#include "app/CommandTable.h"
#include "app/QuitOnSignal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QuitOnSignal quitOnSignal;

    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
