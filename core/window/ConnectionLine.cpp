/*
 * Words a port's settings as one short line. Shown and Whole put a different name before the same
 * Line, so the two cannot disagree about the settings.
 */
#include "ConnectionLine.h"

#include "SettingsRecord.h"

namespace ConnectionLine {

namespace {

const char *const Separator = " \xC2\xB7 "; // a middle dot between spaces

} // namespace

std::string Line(const TComSettings &settings)
{
    // Indexed by the parity's enumeration value, so the letters must keep that order.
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
    // Custom adds nothing, so it reads the same as no flow control.
    case fcNone:
    case fcCustom:
        break;
    }
    return text;
}

std::string Shown(const TComSettings &settings, const std::string &shortName)
{
    return shortName + Separator + Line(settings);
}

std::string Whole(const TComSettings &settings)
{
    return settings.Port + Separator + Line(settings);
}

} // namespace ConnectionLine
