#include "PortSetup.h"

#include "ComPort.h"
#include "ComSetupFrm.h"
#include "PortNames.h"
#include "QtText.h"

void ShowSetupDialog(TComPort &port, QWidget *parent)
{
    const QString storedPort = QtText::ToQString(port.Settings().Port);
    TComSetupFrm dialog(port.Settings(), [storedPort] { return PortNames::CurrentPortList(storedPort); }, parent);
    if (dialog.exec() == QDialog::Accepted)
        port.SetSettings(dialog.Chosen());
}
