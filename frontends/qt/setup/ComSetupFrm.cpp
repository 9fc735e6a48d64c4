/*
 * Builds the dialog from a copy of the current settings and reads the widgets back only when
 * asked. The lists are made in a loop over SetupChoices::ListOrder, and m_lists keeps them in that
 * order so that their rows can be handed back by position. A new baud row or an edited rate leads
 * to followBaudRate, which switches the rate field and OK. Chosen gathers texts and rows and
 * leaves it to SetupChoices to turn them into settings.
 */
#include "ComSetupFrm.h"

#include "CustomRateBox.h"
#include "QtText.h"
#include "SettingsRecord.h"
#include "SetupChoices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using Settings::Choice;

namespace {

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

TComSetupFrm::TComSetupFrm(const TComSettings &current, PortLister portLister, QWidget *parent)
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
    // The box took its starting text in its constructor, before the connection above, so the first
    // description is fetched by hand.
    showPortInfo();

    for (std::size_t i = 0; i < SetupChoices::ListOrder.size(); ++i) {
        const Choice choice = SetupChoices::ListOrder[i];
        const Settings::ChoiceKey &key = Settings::KeyOf(choice);
        QComboBox *list =
            choiceList(QLatin1String(key.listName), key.texts, SetupChoices::StartRow(current, choice), group);
        form->addRow(QLatin1String(key.label), list);
        m_lists[i] = list;
        // Made inside the loop because addRow appends: this puts the rate field directly under the
        // baud list.
        if (choice == Choice::BaudRate) {
            cbCustomBaudRate = NewCustomRateBox(current, group);
            form->addRow(QStringLiteral("Custom rate"), cbCustomBaudRate);
        }
    }
    // These names rest on ListOrder running baud rate, data bits, stop bits, parity, flow control;
    // reorder both together.
    cbBaudRate = m_lists[0];
    cbDataBits = m_lists[1];
    cbStopBits = m_lists[2];
    cbParity = m_lists[3];
    cbFlowControl = m_lists[4];

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only now, since followBaudRate uses the baud list, the rate field and btnOK; the
    // call below sets the state for the starting values.
    connect(cbBaudRate, &QComboBox::currentIndexChanged, this, &TComSetupFrm::followBaudRate);
    connect(cbCustomBaudRate, &QComboBox::editTextChanged, this, &TComSetupFrm::followBaudRate);
    followBaudRate();

    auto *column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
}

// The rate field takes input only for "Custom", and OK waits for a rate there.
void TComSetupFrm::followBaudRate()
{
    cbCustomBaudRate->setEnabled(SetupChoices::RateFieldTakesInput(cbBaudRate->currentIndex()));
    const std::string rateText = QtText::ToUtf8(cbCustomBaudRate->currentText());
    btnOK->setEnabled(SetupChoices::OkAllowed(cbBaudRate->currentIndex(), rateText));
}

TComSettings TComSetupFrm::Chosen() const
{
    SetupChoices::Answers answers;
    answers.port = QtText::ToUtf8(cbPort->PortName());
    // Row i answers for ListOrder[i]; a list with nothing selected passes on -1.
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        answers.rows[i] = m_lists[i]->currentIndex();
    answers.rateText = QtText::ToUtf8(cbCustomBaudRate->currentText());
    return SetupChoices::Chosen(m_current, answers);
}

// Centred on the screen, as the dialog has always been, rather than over the window.
void TComSetupFrm::showEvent(QShowEvent *event)
{
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    QRect frame = frameGeometry();
    // On an available area of 1920 by 1040 at the origin, a 400 by 300 frame lands at (760, 370).
    // The move comes before QDialog::showEvent, which would otherwise place a dialog not yet moved
    // over its parent.
    frame.moveCenter(on->availableGeometry().center());
    move(frame.topLeft());
    QDialog::showEvent(event);
}
