/*
 * Turns the settings of a record into positions in fixed lists of texts and back. A position
 * doubles as the enum value, by plain casts, so the order of each list is bound to its enum and
 * must change with it. ChoiceKeys joins each list to its names, and ChoiceIndex and SetChoiceIndex
 * reach the matching field. Flow control has no field of its own: FlowControlOf works it out from
 * several flags, and ApplyFlowControl sets them.
 */
#include "SettingsRecord.h"

#include "AsciiText.h"

#include <charconv>

namespace Settings {

const std::vector<std::string> &BaudRateTexts()
{
    static const std::vector<std::string> texts = {"Custom", "110",   "300",   "600",    "1200",   "2400",
                                                   "4800",   "9600",  "14400", "19200",  "38400",  "56000",
                                                   "57600",  "115200", "128000", "256000"};
    return texts;
}

const std::vector<std::string> &DataBitsTexts()
{
    static const std::vector<std::string> texts = {"5", "6", "7", "8"};
    return texts;
}

const std::vector<std::string> &StopBitsTexts()
{
    static const std::vector<std::string> texts = {"1", "1.5", "2"};
    return texts;
}

const std::vector<std::string> &ParityTexts()
{
    static const std::vector<std::string> texts = {"None", "Odd", "Even", "Mark", "Space"};
    return texts;
}

const std::vector<std::string> &FlowControlTexts()
{
    static const std::vector<std::string> texts = {"Hardware", "Software", "None", "Custom"};
    return texts;
}

// Gives -1 when no text matches; a caller has to check for that before SetChoiceIndex, which casts
// whatever it gets.
int IndexOfText(const std::vector<std::string> &texts, std::string_view text)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (AsciiText::EqualsIgnoringCase(texts[i], text))
            return static_cast<int>(i);
    return -1;
}

int32_t BaudRateValue(TBaudRate rate, int32_t customRate)
{
    // Taken before the table is used, as the text "Custom" has no digits and would leave the value
    // at 0.
    if (rate == brCustom)
        return customRate;
    // The rate is the position in the list: 7 finds "9600" and gives 9600. A rate past the end
    // makes at() throw.
    const std::string &text = BaudRateTexts().at(static_cast<std::size_t>(rate));
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TFlowControl FlowControlOf(const TComFlowControl &flow)
{
    // With XON/XOFF on in one direction only, both of these are false and the result is fcCustom.
    const bool xonXoffOff = !flow.XonXoffIn && !flow.XonXoffOut;
    const bool xonXoffOn = flow.XonXoffIn && flow.XonXoffOut;
    if (flow.ControlRTS == rtsHandshake && flow.OutCTSFlow && xonXoffOff)
        return fcHardware;
    if (flow.ControlRTS == rtsDisable && !flow.OutCTSFlow && xonXoffOn)
        return fcSoftware;
    if (flow.ControlRTS == rtsDisable && !flow.OutCTSFlow && xonXoffOff)
        return fcNone;
    return fcCustom;
}

void ApplyFlowControl(TFlowControl kind, TComFlowControl &flow)
{
    switch (kind) {
    case fcHardware:
        flow.ControlRTS = rtsHandshake;
        flow.OutCTSFlow = true;
        flow.XonXoffIn = flow.XonXoffOut = false;
        break;
    case fcSoftware:
        flow.ControlRTS = rtsDisable;
        flow.OutCTSFlow = false;
        flow.XonXoffIn = flow.XonXoffOut = true;
        break;
    case fcNone:
        flow.ControlRTS = rtsDisable;
        flow.OutCTSFlow = false;
        flow.XonXoffIn = flow.XonXoffOut = false;
        break;
    // Custom names no set of flags, so the present ones stay. Applied over hardware flags it
    // changes nothing, and FlowControlOf still answers fcHardware.
    case fcCustom:
        break;
    }
}

const std::array<ChoiceKey, 5> &ChoiceKeys()
{
    // The rows must stand in the order of Choice's values, because KeyOf uses the value as the row
    // number.
    static const std::array<ChoiceKey, 5> keys = {{
        {Choice::BaudRate, "BaudRate", "Baud rate", "cbBaudRate", BaudRateTexts(), br9600},
        {Choice::StopBits, "StopBits", "Stop bits", "cbStopBits", StopBitsTexts(), sbOne},
        {Choice::DataBits, "DataBits", "Data bits", "cbDataBits", DataBitsTexts(), dbEight},
        {Choice::Parity, "Parity", "Parity", "cbParity", ParityTexts(), prNone},
        {Choice::FlowControl, "FlowControl", "Flow control", "cbFlowControl", FlowControlTexts(), fcCustom},
    }};
    return keys;
}

const ChoiceKey &KeyOf(Choice choice)
{
    return ChoiceKeys().at(static_cast<std::size_t>(choice));
}

const std::vector<std::string> &RecordNames()
{
    // Built once from ChoiceKeys, so a new choice joins by itself. IniRecordFile::Compose passes
    // these names to WithGroup as the ones whose old lines are dropped.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all{PortKey};
        for (const ChoiceKey &key : ChoiceKeys()) {
            all.emplace_back(key.key);
            if (key.choice == Choice::BaudRate)
                all.emplace_back(CustomBaudRateKey);
        }
        return all;
    }();
    return names;
}

int ChoiceIndex(const TComSettings &settings, Choice choice)
{
    switch (choice) {
    case Choice::BaudRate:
        return settings.BaudRate;
    case Choice::StopBits:
        return settings.StopBits;
    case Choice::DataBits:
        return settings.DataBits;
    case Choice::Parity:
        return settings.Parity.Bits;
    case Choice::FlowControl:
        return FlowControlOf(settings.FlowControl);
    }
    // Reached only when choice holds none of the values above.
    return -1;
}

void SetChoiceIndex(TComSettings &settings, Choice choice, int index)
{
    switch (choice) {
    case Choice::BaudRate:
        settings.BaudRate = static_cast<TBaudRate>(index);
        break;
    case Choice::StopBits:
        settings.StopBits = static_cast<TStopBits>(index);
        break;
    case Choice::DataBits:
        settings.DataBits = static_cast<TDataBits>(index);
        break;
    case Choice::Parity:
        // Only the parity kind changes; whatever else Parity holds stays as it was.
        settings.Parity.Bits = static_cast<TParityBits>(index);
        break;
    case Choice::FlowControl:
        ApplyFlowControl(static_cast<TFlowControl>(index), settings.FlowControl);
        break;
    }
}

} // namespace Settings
