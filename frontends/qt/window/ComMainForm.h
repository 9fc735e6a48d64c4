#pragma once

#include "StatusLabel.h" // complete, so callers can read the status text

#include "Notification.h"

#include <QMainWindow>

#include <memory>
#include <vector>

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
class EComPort;
class PosixComPort;
class TComDataPacket;
class TConnectionStatus;
class TPortHintLabel;
class THexEdit;
class ValueHistory;

// The tool's only window: node address, command and value, the port buttons, Send and
// a one-line status. Every user action is one handler here.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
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
    TComDataPacket *ComDataPacket = nullptr;

    // Row of the checked command, -1 when none is.
    int CommandIndex() const;

    void OpenClick();
    void btnSettingsClick();
    void ComPortOpen();
    void ComPortClose();
    void ComPortLost(const EComPort &error);
    void btnSendClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createComponents();
    QFrame *createTopPanel(QWidget *parent);
    QFrame *createLowerPanel(QWidget *parent);
    void createStatusBar();
    void addGap(QVBoxLayout *column, int designPixels);
    void fitToScreen();
    void FormCreate();
    void AddValueToHistory(const QString &text);
    void pressDefaultButton();
    void setPortCaption(const QString &caption);
    void setStatus(const QString &text);
    void showPortError(const EComPort &error);
    int scaled(int designPixels) const;

    DesignSize *designSize = nullptr;
    BlockedPressFilter *m_sendPresses = nullptr;
    std::unique_ptr<ValueHistory> m_valueHistory;
    // Declared before the port, so the port goes first: it tells of its closing to the
    // window's parts while they are still there.
    std::unique_ptr<TComDataPacket> m_dataPacket;
    std::unique_ptr<PosixComPort> m_port;
    // The window's own following of the port, ended before the window's controls go.
    std::vector<Notification<>::Subscription> m_portEvents;
    Notification<const EComPort &>::Subscription m_portLost;
};
