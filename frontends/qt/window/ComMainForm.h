#pragma once

#include "StatusLabel.h" // complete, so callers can read the status text

#include "WindowView.h"

#include <QMainWindow>

#include <memory>

class BlockedPressFilter;
class DesignSize;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class MainWindow;
class PosixComPort;
class PosixDeviceWatch;
class TConnectionStatus;
class TPortHintLabel;
class THexEdit;

// The tool's only window: node address, command and value, the port buttons, Send and
// a one-line status, drawn in Qt. What each action does is the core's MainWindow; the
// window lays out its controls and forwards each event to it.
class TfrmMain : public QMainWindow, private WindowView
{
    Q_OBJECT

public:
    // The port outlives the window.
    // devices: where a lost adapter is waited for, to be reopened when it is back (nullptr:
    // a lost port stays closed until the port button). Both outlive the window.
    explicit TfrmMain(PosixComPort &port, QWidget *parent = nullptr, PosixDeviceWatch *devices = nullptr);
    ~TfrmMain() override;

    QFrame *Panel1 = nullptr;
    QToolButton *btnStartStop = nullptr;
    QToolButton *btpPortSetting = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    THexEdit *niAddress = nullptr;
    QGroupBox *rgCommand = nullptr;
    QButtonGroup *rgCommandItems = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbValues = nullptr;
    QPushButton *btnSend = nullptr;
    QStatusBar *StatusBar = nullptr;
    StatusLabel *StatusText = nullptr;
    TPortHintLabel *StatusHint = nullptr;
    TConnectionStatus *ConnectionStatus = nullptr;
    PosixComPort *ComPort = nullptr;

    // Row of the checked command, -1 when none is.
    int CommandIndex() const;

    void OpenClick();
    void btnSettingsClick();
    void btnSendClick();

    // The window's behaviour, for tests that bring it to a state.
    MainWindow &Behaviour() { return *m_behaviour; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createComponents();
    QFrame *createTopPanel(QWidget *parent);
    QFrame *createLowerPanel(QWidget *parent);
    void createStatusBar();
    void addGap(QVBoxLayout *column, int designPixels);
    void fitToScreen();
    void createCommandRows();
    void pressDefaultButton();

    // WindowView: what the behaviour shows and asks.
    void ShowTitle(const std::string &title) override;
    void ShowPortCaption(const std::string &caption) override;
    void EnableSend(bool enabled) override;
    void ShowStatus(const std::string &status, const std::string &hint) override;
    void ShowHint(const std::string &hint) override;
    void ShowConnection(const std::string &shown, const std::string &whole) override;
    std::string ValueText() const override;
    void SetValueText(const std::string &text) override;
    void AppendValue(const std::string &text) override;
    uint32_t AddressValue() const override;
    void SetAddressValue(uint32_t value) override;
    int CheckedCommand() const override;
    void CheckCommand(int row) override;
    std::optional<TComSettings> RunSetupDialog(const TComSettings &current) override;
    void ShowInformation(const std::string &text) override;
    void ShowError(const std::string &text) override;
    void RunBlocking(const std::function<void()> &write) override;
    bool Ending() const override;

    int scaled(int designPixels) const;

    DesignSize *designSize = nullptr;
    BlockedPressFilter *m_sendPresses = nullptr;
    // Made once the controls are; it goes first, closing the port while they are there.
    std::unique_ptr<MainWindow> m_behaviour;
};
