#include "CommState.h"

#include "SettingsRecord.h"

#include <cmath>

namespace CommState {

// The settings' enumerations are in the order of the DCB's constants.
static_assert(NOPARITY == prNone && ODDPARITY == prOdd && EVENPARITY == prEven && MARKPARITY == prMark
              && SPACEPARITY == prSpace);
static_assert(ONESTOPBIT == sbOne && ONE5STOPBITS == sbOneAndHalf && TWOSTOPBITS == sbTwo);
static_assert(DTR_CONTROL_DISABLE == dtrDisable && DTR_CONTROL_ENABLE == dtrEnable
              && DTR_CONTROL_HANDSHAKE == dtrHandshake);
static_assert(RTS_CONTROL_DISABLE == rtsDisable && RTS_CONTROL_ENABLE == rtsEnable
              && RTS_CONTROL_HANDSHAKE == rtsHandshake && RTS_CONTROL_TOGGLE == rtsToggle);

DWORD Build(const TComSettings &settings, DCB &dcb)
{
    const int32_t rate = Settings::BaudRateValue(settings.BaudRate, settings.CustomBaudRate);
    if (rate <= 0)
        return ERROR_INVALID_PARAMETER;
    const TComFlowControl &flow = settings.FlowControl;

    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = static_cast<DWORD>(rate);
    dcb.fBinary = TRUE; // Windows knows no other mode
    dcb.ByteSize = static_cast<BYTE>(5 + settings.DataBits);
    dcb.Parity = static_cast<BYTE>(settings.Parity.Bits);
    dcb.fParity = settings.Parity.Check;
    dcb.fErrorChar = settings.Parity.Replace;
    dcb.ErrorChar = static_cast<char>(settings.Parity.ReplaceChar);
    dcb.StopBits = static_cast<BYTE>(settings.StopBits);

    dcb.fOutxCtsFlow = flow.OutCTSFlow;
    dcb.fOutxDsrFlow = flow.OutDSRFlow;
    dcb.fDtrControl = flow.ControlDTR;
    dcb.fRtsControl = flow.ControlRTS;
    dcb.fDsrSensitivity = flow.DSRSensitivity;
    dcb.fTXContinueOnXoff = flow.TxContinueOnXoff;
    dcb.fOutX = flow.XonXoffOut;
    dcb.fInX = flow.XonXoffIn;
    dcb.XonChar = static_cast<char>(flow.XonChar);
    dcb.XoffChar = static_cast<char>(flow.XoffChar);

    // Received bytes are read and dropped: no NULs or event characters are asked of the
    // driver, and a line error must not stop every read and write until it is cleared.
    dcb.fNull = FALSE;
    dcb.EvtChar = 0;
    dcb.EofChar = 0;
    dcb.fAbortOnError = FALSE;
    return ERROR_SUCCESS;
}

bool Kept(const DCB &asked, const DCB &got)
{
    const double want = asked.BaudRate;
    return std::abs(static_cast<double>(got.BaudRate) - want) <= want * 0.02 && got.ByteSize == asked.ByteSize
           && got.Parity == asked.Parity && got.StopBits == asked.StopBits && got.fParity == asked.fParity
           && got.fOutxCtsFlow == asked.fOutxCtsFlow && got.fOutxDsrFlow == asked.fOutxDsrFlow
           && got.fOutX == asked.fOutX && got.fInX == asked.fInX && got.XonChar == asked.XonChar
           && got.XoffChar == asked.XoffChar;
}

} // namespace CommState
