#include "app/ComMainForm.h"
#include "app/CommandTable.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));

    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
