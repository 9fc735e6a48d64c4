#pragma once

#include "PortBox.h"
#include "SettingsRecord.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

// The port's setup dialog: the port box (a list of the ports there are, or any path
// typed), five lists of fixed choices each starting on the current setting, and the rate
// for "Custom", drawn from the rules in SetupChoices and PortRows. It changes nothing itself;
// Chosen() is the settings with the choices applied. Centred on the screen when shown.
class TComSetupFrm : public QDialog
{
    Q_OBJECT

public:
    TComSetupFrm(const TComSettings &current, PortLister portLister, QWidget *parent = nullptr);

    TComSettings Chosen() const;

    TPortBox *cbPort = nullptr;
    QLabel *lblPortInfo = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QComboBox *cbCustomBaudRate = nullptr;
    QComboBox *cbDataBits = nullptr;
    QComboBox *cbStopBits = nullptr;
    QComboBox *cbParity = nullptr;
    QComboBox *cbFlowControl = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followBaudRate();

    TComSettings m_current;
    std::array<QComboBox *, 5> m_lists{}; // in SetupChoices::ListOrder
};
