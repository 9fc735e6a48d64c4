/*
 * Builds UTF-8 text for an open port from its settings: Shown and Whole both join a port name to
 * Line's result, and differ only in whether ShortPortName trims the name.
 */
#include "ConnectionText.h"

#include "SettingsRecord.h"

namespace ConnectionText {

namespace {

const char *const Separator = " \xC2\xB7 "; // a middle dot between spaces

} // namespace

std::string Line(const TComSettings &settings)
{
    // Indexed by Parity.Bits, which must be 0 to 4 in this order.
    static const char ParityLetters[] = {'N', 'O', 'E', 'M', 'S'};
    std::string text = std::to_string(Settings::BaudRateValue(settings.BaudRate, settings.CustomBaudRate)) + ' '
                       + Settings::DataBitsTexts().at(settings.DataBits) + ParityLetters[settings.Parity.Bits]
                       + Settings::StopBitsTexts().at(settings.StopBits);
    switch (Settings::FlowControlOf(settings.FlowControl)) {
    case fcHardware:
        text += " RTS/CTS";
        break;
    case fcSoftware:
        text += " XON/XOFF";
        break;
    // A custom flow control adds nothing, so it reads the same as none.
    case fcNone:
    case fcCustom:
        break;
    }
    return text;
}

std::string ShortPortName(const std::string &port)
{
    // Only a leading prefix is cut: \\.\COM12 gives COM12, while COM3 comes back unchanged.
    const std::string device = "\\\\.\\";
    return port.rfind(device, 0) == 0 ? port.substr(device.size()) : port;
}

std::string Shown(const TComSettings &settings)
{
    return ShortPortName(settings.Port) + Separator + Line(settings);
}

std::string Whole(const TComSettings &settings)
{
    return settings.Port + Separator + Line(settings);
}

} // namespace ConnectionText
