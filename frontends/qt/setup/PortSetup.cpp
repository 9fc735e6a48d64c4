/*
 * Runs the setup dialog modally, handing it a lister that reads the ports afresh at each call with
 * the stored port included.
 */
#include "PortSetup.h"

#include "ComSetupFrm.h"
#include "PortNames.h"
#include "QtText.h"

std::optional<TComSettings> RunSetupDialog(const TComSettings &current, QWidget *parent)
{
    const QString storedPort = QtText::ToQString(current.Port);
    TComSetupFrm dialog(current, [storedPort] { return PortNames::CurrentPortList(storedPort); }, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}
