#include "app/ErrorBox.h"

#include "app/CommandTable.h"

#include <QMessageBox>

#include <exception>

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowDefaultErrorBox(QWidget *parent)
{
    QString message;
    try {
        throw;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), ErrorBoxText(message),
                    QMessageBox::Ok, parent);
    box.exec();
}
