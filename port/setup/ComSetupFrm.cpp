#include "ComSetupFrm.h"

#include "SettingsRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using Settings::Choice;

namespace {

// The lists below the port, in the dialog's order.
constexpr Choice DialogOrder[] = {Choice::BaudRate, Choice::DataBits, Choice::StopBits, Choice::Parity,
                                  Choice::FlowControl};

QComboBox *choiceList(const QString &objectName, const QStringList &choices, int current, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->addItems(choices);
    list->setCurrentIndex(current); // -1: nothing selected
    return list;
}

} // namespace

TComSetupFrm::TComSetupFrm(const TComSettings &current, const QStringList &portNames, QWidget *parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("ComSetupFrm"));
    setWindowTitle(QStringLiteral("Setup"));

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto *form = new QFormLayout(group);
    cbPort = choiceList(QStringLiteral("cbPort"), portNames, Settings::IndexOfText(portNames, current.Port), group);
    form->addRow(QLatin1String(Settings::PortLabel), cbPort);
    for (Choice choice : DialogOrder) {
        const Settings::ChoiceKey &key = Settings::KeyOf(choice);
        QComboBox *list = choiceList(QLatin1String(key.listName), key.texts, Settings::ChoiceIndex(current, choice), group);
        form->addRow(QLatin1String(key.label), list);
        m_lists[static_cast<std::size_t>(choice)] = list;
    }
    cbBaudRate = list(Choice::BaudRate);
    cbDataBits = list(Choice::DataBits);
    cbStopBits = list(Choice::StopBits);
    cbParity = list(Choice::Parity);
    cbFlowControl = list(Choice::FlowControl);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
}

QComboBox *TComSetupFrm::list(Choice choice) const
{
    return m_lists.at(static_cast<std::size_t>(choice));
}

TComSettings TComSetupFrm::Chosen() const
{
    TComSettings s = m_current;
    s.Port = cbPort->currentIndex() < 0 ? QString() : cbPort->currentText();
    for (const Settings::ChoiceKey &key : Settings::ChoiceKeys()) {
        const int index = list(key.choice)->currentIndex();
        if (index >= 0) // nothing selected keeps the setting as it was
            Settings::SetChoiceIndex(s, key.choice, index);
    }
    return s;
}
