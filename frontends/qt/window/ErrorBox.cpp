#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "EOrvane.h"
#include "QtText.h"

#include <QMessageBox>

#include <exception>

namespace ErrorBox {

QString Text(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowDefault(QWidget *parent)
{
    QString message;
    try {
        throw;
    } catch (const EOrvane &e) {
        message = QtText::ToQString(e.message()); // whole, a NUL byte included
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), Text(message), QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace ErrorBox
