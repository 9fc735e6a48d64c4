#include "port/ComSetupFrm.h"

#include "port/SettingsRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *choiceList(const char *objectName, const QStringList &choices, const QString &current, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(objectName));
    list->addItems(choices);
    list->setCurrentIndex(IndexOfText(choices, current)); // -1: nothing selected
    return list;
}

// The choice, or the setting as it was when nothing is selected.
template <typename Enum>
Enum chosen(const QComboBox *list, Enum current)
{
    return list->currentIndex() < 0 ? current : static_cast<Enum>(list->currentIndex());
}

} // namespace

TComSetupFrm::TComSetupFrm(const TComSettings &current, const QStringList &portNames, QWidget *parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("ComSetupFrm"));
    setWindowTitle(QStringLiteral("Setup"));

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto *form = new QFormLayout(group);
    cbPort = choiceList("cbPort", portNames, current.Port, group);
    cbBaudRate = choiceList("cbBaudRate", BaudRateTexts(), BaudRateTexts().at(current.BaudRate), group);
    cbDataBits = choiceList("cbDataBits", DataBitsTexts(), DataBitsTexts().at(current.DataBits), group);
    cbStopBits = choiceList("cbStopBits", StopBitsTexts(), StopBitsTexts().at(current.StopBits), group);
    cbParity = choiceList("cbParity", ParityTexts(), ParityTexts().at(current.Parity.Bits), group);
    cbFlowControl = choiceList("cbFlowControl", FlowControlTexts(),
                               FlowControlTexts().at(FlowControlOf(current.FlowControl)), group);
    form->addRow(QStringLiteral("Port"), cbPort);
    form->addRow(QStringLiteral("Baud rate"), cbBaudRate);
    form->addRow(QStringLiteral("Data bits"), cbDataBits);
    form->addRow(QStringLiteral("Stop bits"), cbStopBits);
    form->addRow(QStringLiteral("Parity"), cbParity);
    form->addRow(QStringLiteral("Flow control"), cbFlowControl);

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

TComSettings TComSetupFrm::Chosen() const
{
    TComSettings s = m_current;
    s.Port = cbPort->currentIndex() < 0 ? QString() : cbPort->currentText();
    s.BaudRate = chosen(cbBaudRate, s.BaudRate);
    s.DataBits = chosen(cbDataBits, s.DataBits);
    s.StopBits = chosen(cbStopBits, s.StopBits);
    s.Parity.Bits = chosen(cbParity, s.Parity.Bits);
    ApplyFlowControl(chosen(cbFlowControl, FlowControlOf(s.FlowControl)), s.FlowControl);
    return s;
}
