#include "PortTroubleOf.h"

#include "AsciiText.h"

#include <windows.h>

PortTrouble PortTroubleOf(int errorCode, const std::string &portName)
{
    PortTrouble trouble;
    switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        trouble.kind = AsciiText::Trimmed(portName).empty() ? PortTrouble::Kind::NoPortChosen
                                                            : PortTrouble::Kind::NoSuchPort;
        break;
    // A COM port grants no access rights to users: a refusal means another program has it.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        trouble.kind = PortTrouble::Kind::InUse;
        break;
    default:
        break;
    }
    return trouble;
}
