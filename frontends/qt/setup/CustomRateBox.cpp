#include "CustomRateBox.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

#include <limits>

QComboBox *NewCustomRateBox(qint32 currentRate, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbCustomBaudRate"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // what is typed is the rate, never a longer one offered
    box->addItems({"230400", "250000", "460800", "500000", "921600", "1000000", "2000000", "3000000"});
    auto *digits = new QIntValidator(1, std::numeric_limits<qint32>::max(), box);
    digits->setLocale(QLocale::c()); // no group separators: 1,000,000 is not a rate
    box->setValidator(digits);
    box->setEditText(currentRate > 0 ? QString::number(currentRate) : QString());
    return box;
}

std::optional<qint32> CustomRateOf(const QComboBox *box)
{
    QString text = box->currentText();
    int position = 0;
    if (box->validator()->validate(text, position) != QValidator::Acceptable)
        return std::nullopt;
    bool ok = false;
    const qint32 rate = text.toInt(&ok);
    if (!ok || rate <= 0)
        return std::nullopt;
    return rate;
}
