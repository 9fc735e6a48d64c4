#include "ComMainForm.h"

#include "ApplicationTitle.h"
#include "BlockedPressFilter.h"
#include "ComDataPacket.h"
#include "ComPort.h"
#include "CommandLine.h"
#include "CommandTable.h"
#include "ErrorBox.h"
#include "HexEdits.h"
#include "PortSetup.h"
#include "QuitOnSignal.h"
#include "ValueConversion.h"
#include "ValueHistory.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Where the port's settings are kept between runs.
const QString SettingsPath = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvelle\\Orvane");

// The layout was drawn at this many pixels per inch.
constexpr double DesignDpi = 120.0;

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    createComponents();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The port would tell us of its closing after our controls are gone: stop listening first.
    disconnect(ComPort, nullptr, this, nullptr);
    try {
        ComPort->Close();
    } catch (const EComPort &) {
        // closed all the same; the window is going away
    }
}

int TfrmMain::scaled(int designPixels) const
{
    return qRound(designPixels * logicalDpiX() / DesignDpi);
}

void TfrmMain::createComponents()
{
    auto place = [this](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
    };
    auto name = [](QObject *o, const char *objectName) { o->setObjectName(QLatin1String(objectName)); };

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel1 = new QFrame(central);
    name(Panel1, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(scaled(49));
    column->addWidget(Panel1);

    // Speed buttons: they act on a click and never take the keyboard focus.
    btnStartStop = new QToolButton(Panel1);
    name(btnStartStop, "btnStartStop");
    btnStartStop->setText(QStringLiteral("Open"));
    btnStartStop->setFocusPolicy(Qt::NoFocus);
    place(btnStartStop, 200, 8, 105, 33);

    btpPortSetting = new QToolButton(Panel1);
    name(btpPortSetting, "btpPortSetting");
    btpPortSetting->setText(QStringLiteral("Port Settings"));
    btpPortSetting->setFocusPolicy(Qt::NoFocus);
    place(btpPortSetting, 32, 8, 97, 33);

    Panel2 = new QFrame(central);
    name(Panel2, "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    column->addWidget(Panel2, 1);

    Label1 = new QLabel(QStringLiteral("Node Address"), Panel2);
    name(Label1, "Label1");
    place(Label1, 32, 24, 88, 16);
    Label1->adjustSize(); // labels size to their text, whatever font the desktop gives

    niAddress = new THexEdit(Panel2);
    name(niAddress, "niAddress");
    niAddress->setNumBase(ebHex);
    niAddress->setMinValue(0);
    niAddress->setMaxValue(0);
    niAddress->setValidate(false);
    niAddress->setValue(0);
    niAddress->setAccessibleName(QStringLiteral("Node Address"));
    Label1->setBuddy(niAddress);
    place(niAddress, 32, 40, 105, 24);

    rgCommand = new QGroupBox(QStringLiteral("Command"), Panel2);
    name(rgCommand, "rgCommand");
    new QVBoxLayout(rgCommand);
    rgCommandItems = new QButtonGroup(rgCommand);
    rgCommandItems->setExclusive(true);
    place(rgCommand, 32, 80, 273, 193);

    cbValues = new QComboBox(Panel2);
    name(cbValues, "cbValues");
    cbValues->setEditable(true);
    cbValues->setInsertPolicy(QComboBox::NoInsert); // the history grows only by Send
    // No completion: typing 1 with 100 in the history would otherwise send 100 on Enter.
    cbValues->setCompleter(nullptr);
    cbValues->addItem(QStringLiteral("0"));
    m_valueHistory = std::make_unique<ValueHistory>(cbValues);
    cbValues->setAccessibleName(QStringLiteral("Value"));
    place(cbValues, 32, 304, 145, 24);

    btnSend = new QPushButton(QStringLiteral("Send"), Panel2);
    name(btnSend, "btnSend");
    place(btnSend, 198, 304, 107, 33);

    StatusBar = statusBar();
    name(StatusBar, "StatusBar");
    StatusBar->setFixedHeight(scaled(25));
    StatusText = new QLabel(StatusBar);
    name(StatusText, "StatusText");
    StatusBar->addWidget(StatusText, 1);

    ComPort = new TComPort(this);
    connect(ComPort, &TComPort::AfterOpen, this, &TfrmMain::ComPortOpen);
    connect(ComPort, &TComPort::AfterClose, this, &TfrmMain::ComPortClose);
    connect(ComPort, &TComPort::ConnectionLost, this, &TfrmMain::ComPortLost);
    ComDataPacket = new TComDataPacket(this);
    ComDataPacket->SetComPort(ComPort);
    ComDataPacket->Size = 100;

    connect(btnStartStop, &QToolButton::clicked, this, &TfrmMain::OpenClick);
    connect(btpPortSetting, &QToolButton::clicked, this, &TfrmMain::btnSettingsClick);
    connect(btnSend, &QPushButton::clicked, this, &TfrmMain::btnSendClick);

    // Enter belongs to the window: it clicks Send from whichever control has the focus.
    // A default button has no effect in a main window, so the keys are taken here, at the
    // window itself, before any control or shortcut lookup sees them: the line is on the
    // wire the sooner. Popups and dialogs are windows of their own and keep their Enter.
    create();
    windowHandle()->installEventFilter(this);
    // Installed after the window's own filter, so it sees Enter first.
    m_sendPresses = new BlockedPressFilter(this, btnSend);

    // The outer size was drawn as 343 x 480; the frame around the client area is the
    // window manager's, so the client area is what is set here.
    resize(scaled(337), scaled(446));
    move(scaled(302), scaled(329));
}

void TfrmMain::FormCreate()
{
    niAddress->setValue(Commands::DefaultNodeAddress);
    cbValues->setCurrentIndex(0);
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    btnSend->setEnabled(false);
    // Tab enters and leaves the command list at its checked item, as the arrow keys move
    // within it: only the checked item takes the focus from Tab.
    connect(rgCommandItems, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        rgCommandItems->button(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    QWidget *previous = niAddress;
    setTabOrder(btnSend, niAddress);
    for (std::size_t row = 0; row < Commands::CommandNames.size(); ++row) {
        auto *item = new QRadioButton(text(Commands::CommandNames[row]), rgCommand);
        item->setObjectName(QStringLiteral("rgCommand%1").arg(row));
        item->setFocusPolicy(Qt::ClickFocus);
        rgCommandItems->addButton(item, static_cast<int>(row));
        rgCommand->layout()->addWidget(item);
        setTabOrder(previous, item);
        previous = item;
    }
    setTabOrder(previous, cbValues);
    rgCommandItems->button(0)->setChecked(true);
    niAddress->setFocus();
}

int TfrmMain::CommandIndex() const
{
    return rgCommandItems->checkedId();
}

void TfrmMain::OpenClick()
{
    try {
        if (ComPort->Connected()) {
            ComPort->Close();
            btnStartStop->setText(QStringLiteral("Open port"));
            btnSend->setEnabled(false);
            setStatus(QStringLiteral("Port closed well"));
        } else {
            ComPort->LoadSettings(SettingsPath);
            ComPort->Open();
            btnStartStop->setText(QStringLiteral("Close port"));
            btnSend->setEnabled(true);
            setStatus(QStringLiteral("Port opened well"));
        }
    } catch (const EComPort &e) {
        setStatus(QStringLiteral("Error: ") + e.message());
    } catch (...) {
        setStatus(QStringLiteral("Error happened during opening the port, check settings"));
    }
}

void TfrmMain::btnSettingsClick()
{
    try {
        ComPort->LoadSettings(SettingsPath);
    } catch (...) {
        QMessageBox::information(this, QString::fromUtf8(ApplicationTitle),
                                 QStringLiteral("Cannot load port settings, use dialog box for set-up"));
    }
    // A signal closes the box and the dialog as if cancelled: the program is ending, and
    // storing now would write whatever stood before as the user's choice.
    if (QuitOnSignal::Received())
        return;
    // What the dialog or the store raises is not expected here: the default error box
    // shows it, and after a failed dialog nothing is stored.
    try {
        ShowSetupDialog(*ComPort, this);
        if (QuitOnSignal::Received())
            return;
        ComPort->StoreSettings(SettingsPath);
    } catch (...) {
        ErrorBox::ShowDefault(this);
    }
}

// The port tells of opening and closing by whatever route, the setup dialog's reopening
// included; Send follows, so it is never enabled on a closed port.
void TfrmMain::ComPortOpen()
{
    btnStartStop->setText(QStringLiteral("Stop"));
    btnSend->setEnabled(true);
}

void TfrmMain::ComPortClose()
{
    btnStartStop->setText(QStringLiteral("Start"));
    btnSend->setEnabled(false);
}

void TfrmMain::ComPortLost(const EComPort &error)
{
    setStatus(QStringLiteral("Error: ") + error.message());
}

void TfrmMain::btnSendClick()
{
    try {
        const int32_t value = Commands::StrToInt(cbValues->currentText());
        const int32_t address = niAddress->Value();
        const char code = Commands::CommandCodes.at(static_cast<std::size_t>(CommandIndex()));
        const QByteArray line = Commands::FormatCommandLine(address, code, value);
        AddValueToHistory(cbValues->currentText());
        // A line held by flow control blocks until its timeout; presses made meanwhile do
        // not each start another.
        m_sendPresses->RunBlocking([&] { ComPort->WriteCommandLine(line); });
        setStatus(QStringLiteral("Command sent"));
    } catch (const EOrvane &e) { // a value that is no number, or the port's failure
        setStatus(QStringLiteral("Error: ") + e.message());
    } catch (...) {
        setStatus(QStringLiteral("Error happened"));
    }
}

void TfrmMain::AddValueToHistory(const QString &text)
{
    m_valueHistory->Add(text);
}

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

void TfrmMain::setStatus(const QString &text)
{
    StatusText->setText(text);
}
