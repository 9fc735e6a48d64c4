#include "PortSetup.h"

#include "ComPort.h"
#include "ComSetupFrm.h"
#include "PortNames.h"

void ShowSetupDialog(TComPort &port, QWidget *parent)
{
    const TComSettings &current = port.Settings();
    TComSetupFrm dialog(current, PortNames::SetupPortNames(PortNames::SystemPortNames(), current.Port), parent);
    if (dialog.exec() == QDialog::Accepted)
        port.SetSettings(dialog.Chosen());
}
