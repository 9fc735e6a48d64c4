#include "ComSetupFrm.h"

#include "CustomRateBox.h"
#include "QtText.h"
#include "SettingsRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Settings::Choice;

namespace {

// The lists below the port, in the dialog's order.
constexpr Choice DialogOrder[] = {Choice::BaudRate, Choice::DataBits, Choice::StopBits, Choice::Parity,
                                  Choice::FlowControl};

QComboBox *choiceList(const QString &objectName, const std::vector<std::string> &choices, int current, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(objectName);
    for (const std::string &choice : choices)
        list->addItem(QtText::ToQString(choice));
    list->setCurrentIndex(current); // -1: nothing selected
    return list;
}

} // namespace

TComSetupFrm::TComSetupFrm(const TComSettings &current, TPortBox::Lister portLister, QWidget *parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("ComSetupFrm"));
    setWindowTitle(QStringLiteral("Setup"));

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto *form = new QFormLayout(group);
    cbPort = new TPortBox(std::move(portLister), QtText::ToQString(current.Port), group);
    cbPort->setObjectName(QStringLiteral("cbPort"));
    form->addRow(QLatin1String(Settings::PortLabel), cbPort);
    lblPortInfo = new QLabel(group);
    lblPortInfo->setObjectName(QStringLiteral("lblPortInfo"));
    form->addRow(QString(), lblPortInfo);
    auto showPortInfo = [this] { lblPortInfo->setText(cbPort->Description()); };
    connect(cbPort, &QComboBox::editTextChanged, this, showPortInfo);
    showPortInfo();

    for (Choice choice : DialogOrder) {
        const Settings::ChoiceKey &key = Settings::KeyOf(choice);
        QComboBox *list = choiceList(QLatin1String(key.listName), key.texts, Settings::ChoiceIndex(current, choice), group);
        form->addRow(QLatin1String(key.label), list);
        m_lists[static_cast<std::size_t>(choice)] = list;
        if (choice == Choice::BaudRate) {
            cbCustomBaudRate = NewCustomRateBox(current.CustomBaudRate, group);
            form->addRow(QStringLiteral("Custom rate"), cbCustomBaudRate);
        }
    }
    cbBaudRate = list(Choice::BaudRate);
    cbDataBits = list(Choice::DataBits);
    cbStopBits = list(Choice::StopBits);
    cbParity = list(Choice::Parity);
    cbFlowControl = list(Choice::FlowControl);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(cbBaudRate, &QComboBox::currentIndexChanged, this, &TComSetupFrm::followBaudRate);
    connect(cbCustomBaudRate, &QComboBox::editTextChanged, this, &TComSetupFrm::followBaudRate);
    followBaudRate();

    auto *column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
}

QComboBox *TComSetupFrm::list(Choice choice) const
{
    return m_lists.at(static_cast<std::size_t>(choice));
}

bool TComSetupFrm::customRateChosen() const
{
    return cbBaudRate->currentIndex() == brCustom;
}

// The rate field takes input only for "Custom", and OK waits for a rate there.
void TComSetupFrm::followBaudRate()
{
    cbCustomBaudRate->setEnabled(customRateChosen());
    btnOK->setEnabled(!customRateChosen() || CustomRateOf(cbCustomBaudRate).has_value());
}

TComSettings TComSetupFrm::Chosen() const
{
    TComSettings s = m_current;
    s.Port = QtText::ToUtf8(cbPort->PortName());
    for (const Settings::ChoiceKey &key : Settings::ChoiceKeys()) {
        const int index = list(key.choice)->currentIndex();
        if (index >= 0) // nothing selected keeps the setting as it was
            Settings::SetChoiceIndex(s, key.choice, index);
    }
    if (customRateChosen())
        s.CustomBaudRate = CustomRateOf(cbCustomBaudRate).value_or(m_current.CustomBaudRate);
    return s;
}
