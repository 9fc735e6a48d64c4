#pragma once

#include "PortNames.h"

#include <QComboBox>

#include <functional>

class QStandardItemModel;

// The setup dialog's port box: a list of the ports there are, each with what tells it
// apart (maker, product, serial number; "not present"), in which any path may be typed
// as well. The list is read again each time it drops down, so an adapter plugged in
// while the dialog is open is there.
class TPortBox : public QComboBox
{
    Q_OBJECT

public:
    using Lister = std::function<QList<PortNames::PortChoice>()>;

    TPortBox(Lister lister, const QString &currentPort, QWidget *parent = nullptr);

    // The port name the box holds: the chosen row's or what was typed, without the
    // spaces around it; empty when neither.
    QString PortName() const;

    // What the list says of the port the box holds; empty for a typed name not listed.
    QString Description() const;

    // Reads the list again, keeping the text in the box.
    void Refresh();

    void showPopup() override;

private:
    int rowOf(const QString &name) const;

    Lister m_lister;
    QStandardItemModel *m_rows;
};
