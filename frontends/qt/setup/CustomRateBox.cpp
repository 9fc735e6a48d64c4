#include "CustomRateBox.h"

#include "QtText.h"
#include "SetupChoices.h"

#include <QComboBox>
#include <QRegularExpressionValidator>

QComboBox *NewCustomRateBox(const TComSettings &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbCustomBaudRate"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // what is typed is the rate, never a longer one offered
    for (const std::string &rate : SetupChoices::SuggestedRates())
        box->addItem(QtText::ToQString(rate));
    // Digits alone as typed; whether they make a rate is the rule's.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setEditText(QtText::ToQString(SetupChoices::RateFieldText(current)));
    return box;
}
