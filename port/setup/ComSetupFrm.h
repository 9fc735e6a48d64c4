#pragma once

#include "SettingsRecord.h"

#include <QDialog>

#include <array>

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
    QComboBox *list(Settings::Choice choice) const;

    TComSettings m_current;
    std::array<QComboBox *, 5> m_lists{};
};
