#include "PortTroubles.h"

#include "AsciiText.h"

#include <windows.h>

PortTrouble PortTroubleFor(int errorCode, const std::string &portName)
{
    PortTrouble trouble;
    switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: // what an empty name, \\.\ alone, gives
        trouble.kind = AsciiText::Trimmed(portName).empty() ? PortTrouble::Kind::NoPortChosen
                                                            : PortTrouble::Kind::NoSuchPort;
        break;
    case ERROR_ACCESS_DENIED:
        // A serial port refuses a second opener so; users are not kept from ports by rights.
        trouble.kind = PortTrouble::Kind::InUse;
        break;
    default:
        break;
    }
    return trouble;
}

std::string PortErrorHint(int errorCode, const std::string &portName, PortChoice choice)
{
    return PortHintText(PortTroubleFor(errorCode, portName), choice);
}
