#pragma once

#include "port/ComTypes.h"

#include <QDialog>

class QComboBox;

// The port's setup dialog: six lists of fixed choices, each starting on the current
// setting. It changes nothing itself; Chosen() is the settings with the choices applied.
class TComSetupFrm : public QDialog
{
    Q_OBJECT

public:
    TComSetupFrm(const TComSettings &current, const QStringList &portNames, QWidget *parent = nullptr);

    TComSettings Chosen() const;

    QComboBox *cbPort = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QComboBox *cbDataBits = nullptr;
    QComboBox *cbStopBits = nullptr;
    QComboBox *cbParity = nullptr;
    QComboBox *cbFlowControl = nullptr;

private:
    TComSettings m_current;
};
