#pragma once

#include "PortRows.h"

#include <QComboBox>

class QStandardItemModel;

// The setup dialog's port box: the rows PortChoices gives (the ports there are, each with
// what tells it apart: maker, product, serial number; "not present"), in which any path may
// be typed as well. The list is read again each time it drops down.
class TPortBox : public QComboBox
{
    Q_OBJECT

public:
    TPortBox(PortLister lister, const QString &storedPort, QWidget *parent = nullptr);

    // The port name the box holds: the chosen row's or what was typed, without the
    // spaces around it; empty when neither.
    QString PortName() const;

    // What the list says of the port the box holds; empty for a typed name not listed.
    QString Description() const;

    // Reads the list again, keeping the port name in the box.
    void Refresh();

    void showPopup() override;

private:
    void showRows();

    PortChoices m_choices;
    QStandardItemModel *m_rows;
};
