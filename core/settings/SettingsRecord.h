#pragma once

#include "ComTypes.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The stored settings record: its value names, the setup dialog's labels for them, the texts
// each choice is stored as, and what an unknown text falls back to. The stores and the setup
// dialogs all read this one table, so a name or a text is spelled in one place.
namespace Settings {

inline constexpr const char *PortKey = "Port";
inline constexpr const char *PortLabel = "Port";
inline constexpr const char *CustomBaudRateKey = "CustomBaudRate";

// The settings stored as one of a fixed list of texts, in the record's order.
enum class Choice { BaudRate, StopBits, DataBits, Parity, FlowControl };

struct ChoiceKey {
    Choice choice;
    const char *key;                      // value name in the settings record
    const char *label;                    // the setup dialog's label
    const char *listName;                 // object name of the setup dialog's list
    const std::vector<std::string> &texts; // in the order of the enumeration they stand for
    int fallback;                         // index a text that matches none (an empty one included) reads as
};

// Every choice, in the record's order.
const std::array<ChoiceKey, 5> &ChoiceKeys();
const ChoiceKey &KeyOf(Choice choice);

// Every name the record holds, in the order they are written.
const std::vector<std::string> &RecordNames();

// A setting's index in its texts, and setting it by index. The flow-control text is derived
// from four switches; setting "Custom" leaves them as they are.
int ChoiceIndex(const TComSettings &settings, Choice choice);
void SetChoiceIndex(TComSettings &settings, Choice choice, int index);

// Texts of the record. Each list is in the order of its enumeration, so a text's index is
// the value it stands for.
const std::vector<std::string> &BaudRateTexts();
const std::vector<std::string> &DataBitsTexts();
const std::vector<std::string> &StopBitsTexts();
const std::vector<std::string> &ParityTexts();
const std::vector<std::string> &FlowControlTexts();

// Index of text in texts compared without regard to letter case, or -1.
int IndexOfText(const std::vector<std::string> &texts, std::string_view text);

// Bits per second of a listed rate; the custom rate is the settings' own.
int32_t BaudRateValue(TBaudRate rate, int32_t customRate);

// The flow-control text is derived from four switches; other combinations are "Custom".
TFlowControl FlowControlOf(const TComFlowControl &flow);

// Sets the four switches for Hardware, Software or None; Custom leaves them as they are.
void ApplyFlowControl(TFlowControl kind, TComFlowControl &flow);

} // namespace Settings
