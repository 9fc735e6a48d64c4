/*
 * Shows modal boxes that hold the caller in a nested event loop, so timers and socket notifiers
 * still fire meanwhile.
 */
#include "ErrorBox.h"

#include "ApplicationTitle.h"

#include <QMessageBox>

namespace ErrorBox {

void ShowError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowInformation(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QString::fromUtf8(ApplicationTitle), text);
}

} // namespace ErrorBox
