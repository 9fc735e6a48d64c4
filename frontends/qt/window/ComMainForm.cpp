#include "ComMainForm.h"

#include "BlockedPressFilter.h"
#include "CommandTable.h"
#include "ConnectionStatus.h"
#include "DesignSize.h"
#include "DeviceChanges.h"
#include "ErrorBox.h"
#include "HexEdits.h"
#include "MainWindow.h"
#include "PortArrivals.h"
#include "PortHintLabel.h"
#include "PortNaming.h"
#include "PortSetup.h"
#include "PortTroubles.h"
#include "PosixComPort.h"
#include "PosixDeviceWatch.h"
#include "QtText.h"
#include "QuitOnSignal.h"
#include "ValueLengthGuard.h"
#include "WindowPlacement.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The keys of the window's actions, shown in the buttons' tooltips.
const QKeySequence PortKey(Qt::CTRL | Qt::Key_O);
const QKeySequence SettingsKey(Qt::CTRL | Qt::Key_P);
const QKeySequence QuitKey(Qt::CTRL | Qt::Key_Q);

void name(QObject *o, const char *objectName)
{
    o->setObjectName(QLatin1String(objectName));
}

QString withKey(const QString &tip, const QKeySequence &key)
{
    return QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}

} // namespace

TfrmMain::TfrmMain(PosixComPort &port, QWidget *parent, PosixDeviceWatch *devices) : QMainWindow(parent), ComPort(&port)
{
    setObjectName(QStringLiteral("frmMain"));
    createComponents();
    m_behaviour = std::make_unique<MainWindow>(static_cast<WindowView &>(*this), port,
                                               PortAdvice{PortTroubleFor, ShortPortName}, devices);
    if (devices)
        new TDeviceChanges(*devices, this);
    niAddress->setFocus();
    fitToScreen();
}

TfrmMain::~TfrmMain() = default;

int TfrmMain::scaled(int designPixels) const { return DesignSize::Scaled(this, designPixels); }

// The controls sit in layouts that keep the drawn arrangement: margins and gaps are the
// drawn ones scaled to the screen, and each control is at least its drawn size and at
// least what its text needs in the desktop's font.
void TfrmMain::createComponents()
{
    designSize = new DesignSize(this);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    column->addWidget(createTopPanel(central));
    column->addWidget(createLowerPanel(central), 1);
    // What a port error means, under the command area: a sentence or two of its own.
    StatusHint = new TPortHintLabel(central);
    column->addWidget(StatusHint);
    createStatusBar();
    new TPortArrivals(*ComPort, this);
    createCommandRows();

    connect(btnStartStop, &QToolButton::clicked, this, &TfrmMain::OpenClick);
    connect(btpPortSetting, &QToolButton::clicked, this, &TfrmMain::btnSettingsClick);
    connect(btnSend, &QPushButton::clicked, this, &TfrmMain::btnSendClick);
    auto *quit = new QShortcut(QuitKey, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    // Enter belongs to the window: it clicks Send from whichever control has the focus.
    // A default button has no effect in a main window, so the keys are taken here, by a
    // filter on the window itself: after Qt has tried its shortcut map, before the key
    // reaches the control that has the focus. Popups and dialogs are windows of their own
    // and keep their Enter.
    create();
    windowHandle()->installEventFilter(this);
    // Installed after the window's own filter, so it sees Enter first.
    m_sendPresses = new BlockedPressFilter(this, btnSend);
}

// Port Settings at the left, the port button at the right.
QFrame *TfrmMain::createTopPanel(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    name(Panel1, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(scaled(32), scaled(8), scaled(32), scaled(8));
    top->setSpacing(scaled(8));

    // Speed buttons: they act on a click or their key and never take the keyboard focus.
    btpPortSetting = new QToolButton(Panel1);
    name(btpPortSetting, "btpPortSetting");
    btpPortSetting->setText(QStringLiteral("Port Settings"));
    btpPortSetting->setFocusPolicy(Qt::NoFocus);
    btpPortSetting->setShortcut(SettingsKey);
    btpPortSetting->setToolTip(withKey(QStringLiteral("Choose the port and its line settings"), SettingsKey));
    designSize->keep(btpPortSetting, {97, 33});
    top->addWidget(btpPortSetting);
    top->addStretch(1);

    btnStartStop = new QToolButton(Panel1);
    name(btnStartStop, "btnStartStop");
    btnStartStop->setFocusPolicy(Qt::NoFocus);
    btnStartStop->setShortcut(PortKey);
    btnStartStop->setToolTip(withKey(QStringLiteral("Open or close the port"), PortKey));
    designSize->keep(btnStartStop, {105, 33});
    top->addWidget(btnStartStop);
    return Panel1;
}

// The address, the command list, then the value box beside Send.
QFrame *TfrmMain::createLowerPanel(QWidget *parent)
{
    Panel2 = new QFrame(parent);
    name(Panel2, "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *lower = new QVBoxLayout(Panel2);
    lower->setContentsMargins(scaled(32), 0, scaled(32), 0);
    lower->setSpacing(0);
    addGap(lower, 24);

    Label1 = new QLabel(QStringLiteral("Node Address"), Panel2);
    name(Label1, "Label1");
    designSize->keep(Label1, {88, 16});
    lower->addWidget(Label1, 0, Qt::AlignLeft);

    niAddress = new THexEdit(Panel2);
    name(niAddress, "niAddress");
    niAddress->setNumBase(ebHex);
    niAddress->setMinValue(0);
    niAddress->setMaxValue(0);
    niAddress->setValidate(false);
    niAddress->setValue(0);
    niAddress->setAccessibleName(QStringLiteral("Node Address"));
    Label1->setBuddy(niAddress);
    designSize->keep(niAddress, {105, 24});
    lower->addWidget(niAddress, 0, Qt::AlignLeft);
    addGap(lower, 16);

    rgCommand = new QGroupBox(QStringLiteral("Command"), Panel2);
    name(rgCommand, "rgCommand");
    (new QVBoxLayout(rgCommand))->setSpacing(0); // the commands sit as close as drawn
    rgCommandItems = new QButtonGroup(rgCommand);
    rgCommandItems->setExclusive(true);
    designSize->keep(rgCommand, {273, 193});
    lower->addWidget(rgCommand);
    addGap(lower, 15);

    // "Value" over the value box, as "Node Address" over the address field: a screen
    // reader names an editable combo box by its text unless a label is tied to it.
    Label2 = new QLabel(QStringLiteral("Value"), Panel2);
    name(Label2, "Label2");
    designSize->keep(Label2, {88, 16});
    lower->addWidget(Label2, 0, Qt::AlignLeft);

    auto *sendRow = new QHBoxLayout;
    sendRow->setSpacing(scaled(21));
    lower->addLayout(sendRow);
    addGap(lower, 16);
    lower->addStretch(1);

    cbValues = new QComboBox(Panel2);
    name(cbValues, "cbValues");
    cbValues->setEditable(true);
    cbValues->setInsertPolicy(QComboBox::NoInsert); // the history grows only by Send
    // No completion: typing 1 with 100 in the history would otherwise send 100 on Enter.
    cbValues->setCompleter(nullptr);
    ValueLengthGuard::Install(cbValues);
    cbValues->setAccessibleName(QStringLiteral("Value"));
    Label2->setBuddy(cbValues);
    designSize->keep(cbValues, {145, 24});
    sendRow->addWidget(cbValues, 1, Qt::AlignTop);

    btnSend = new QPushButton(QStringLiteral("Send"), Panel2);
    name(btnSend, "btnSend");
    designSize->keep(btnSend, {107, 33});
    sendRow->addWidget(btnSend, 0, Qt::AlignTop);
    return Panel2;
}

// The drawn gaps between the rows, which give way, down to none, when the window has no
// more room: a hint at a large scale takes it from them rather than from the controls.
void TfrmMain::addGap(QVBoxLayout *column, int designPixels)
{
    column->addSpacerItem(new QSpacerItem(0, scaled(designPixels), QSizePolicy::Minimum, QSizePolicy::Maximum));
}

// The status text takes the bar's whole width, so no text is squeezed into a narrow
// column; the open port's connection has a line of its own under it. The bar's drawn
// height (25 at 120 dpi) is less than a line of text takes at any scale, so the bar is as
// tall as its lines.
void TfrmMain::createStatusBar()
{
    StatusBar = statusBar();
    name(StatusBar, "StatusBar");
    StatusBar->setSizeGripEnabled(false); // it would take a corner of the status's width
    auto *area = new QWidget(StatusBar);
    name(area, "StatusArea");
    auto *lines = new QVBoxLayout(area);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    StatusLabel::InstallAccessibility();
    StatusText = new StatusLabel(area);
    name(StatusText, "StatusText");
    lines->addWidget(StatusText);
    ConnectionStatus = new TConnectionStatus(area);
    lines->addWidget(ConnectionStatus);
    StatusBar->addWidget(area, 1);
}

// The outer size was drawn as 343 x 480 at (302, 329); the frame around the client area
// is the window manager's, so the client area is what is set here. The controls are
// polished first, so the size is the one the desktop's font and style need, with the
// drawn gaps, and the window opens at it rather than growing once shown. On a screen too
// short for that (a scale of 2 on 768 lines) the gaps give way first, so the whole window
// and its frame stay on the screen.
void TfrmMain::fitToScreen()
{
    ensurePolished();
    designSize->update();
    layout()->activate();
    const QPoint drawnAt(scaled(302), scaled(329));
    const QSize frame(scaled(6), scaled(34));
    QSize size = QSize(scaled(337), scaled(446)).expandedTo(sizeHint());
    if (const QScreen *screen = ScreenFor(drawnAt))
        size.setHeight(qMin(size.height(), screen->availableGeometry().height() - frame.height()));
    resize(size.expandedTo(minimumSizeHint()));
    PlaceWindow(*this, drawnAt, frame);
}

// The command list's rows, in the table's order, in the tab order after the address.
void TfrmMain::createCommandRows()
{
    // Tab enters and leaves the command list at its checked item, as the arrow keys move
    // within it: only the checked item takes the focus from Tab.
    connect(rgCommandItems, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        rgCommandItems->button(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    QWidget *previous = niAddress;
    setTabOrder(btnSend, niAddress);
    for (std::size_t row = 0; row < Commands::CommandNames.size(); ++row) {
        auto *item = new QRadioButton(QtText::ToQString(Commands::CommandNames[row]), rgCommand);
        item->setObjectName(QStringLiteral("rgCommand%1").arg(row));
        item->setFocusPolicy(Qt::ClickFocus);
        rgCommandItems->addButton(item, static_cast<int>(row));
        rgCommand->layout()->addWidget(item);
        setTabOrder(previous, item);
        previous = item;
    }
    setTabOrder(previous, cbValues);
}

int TfrmMain::CommandIndex() const { return rgCommandItems->checkedId(); }
void TfrmMain::OpenClick() { m_behaviour->OpenClick(); }
void TfrmMain::btnSettingsClick() { m_behaviour->btnSettingsClick(); }
void TfrmMain::btnSendClick() { m_behaviour->btnSendClick(); }

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == windowHandle()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            pressDefaultButton();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::pressDefaultButton()
{
    if (btnSend->isEnabled())
        btnSend->click();
}

void TfrmMain::ShowTitle(const std::string &title) { setWindowTitle(QtText::ToQString(title)); }

// A new caption would drop the button's key (Qt makes a button's shortcut its caption's
// mnemonic): it is given again with each.
void TfrmMain::ShowPortCaption(const std::string &caption)
{
    btnStartStop->setText(QtText::ToQString(caption));
    btnStartStop->setShortcut(PortKey);
}

void TfrmMain::EnableSend(bool enabled) { btnSend->setEnabled(enabled); }

void TfrmMain::ShowStatus(const std::string &status, const std::string &hint)
{
    StatusHint->Show(QtText::ToQString(hint));
    StatusText->showStatus(QtText::ToQString(status), StatusHint->text());
}

void TfrmMain::ShowHint(const std::string &hint) { StatusHint->Show(QtText::ToQString(hint)); }

void TfrmMain::ShowConnection(const std::string &shown, const std::string &whole)
{
    ConnectionStatus->Show(QtText::ToQString(shown), QtText::ToQString(whole));
}

std::string TfrmMain::ValueText() const { return QtText::ToUtf8(cbValues->currentText()); }
void TfrmMain::SetValueText(const std::string &text) { cbValues->setCurrentText(QtText::ToQString(text)); }
void TfrmMain::AppendValue(const std::string &text) { cbValues->addItem(QtText::ToQString(text)); }
uint32_t TfrmMain::AddressValue() const { return niAddress->Value(); }
void TfrmMain::SetAddressValue(uint32_t value) { niAddress->setValue(value); }
int TfrmMain::CheckedCommand() const { return CommandIndex(); }
void TfrmMain::CheckCommand(int row) { rgCommandItems->button(row)->setChecked(true); }

std::optional<TComSettings> TfrmMain::RunSetupDialog(const TComSettings &current)
{
    return ::RunSetupDialog(current, this);
}

void TfrmMain::ShowInformation(const std::string &text) { ErrorBox::ShowInformation(this, QtText::ToQString(text)); }
void TfrmMain::ShowError(const std::string &text) { ErrorBox::ShowError(this, QtText::ToQString(text)); }

void TfrmMain::RunBlocking(const std::function<void()> &write)
{
    m_sendPresses->RunBlocking(write);
}

bool TfrmMain::Ending() const { return QuitOnSignal::Received(); }
