#pragma once

#include "ComTypes.h"
#include "SettingsRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The setup dialog's rules, the same on every system: the lists under the port and where
// each starts, the custom rate's field, and the settings OK hands back.
namespace SetupChoices {

// The lists under the port, in the dialog's order.
inline constexpr std::array<Settings::Choice, 5> ListOrder = {
    Settings::Choice::BaudRate, Settings::Choice::DataBits, Settings::Choice::StopBits, Settings::Choice::Parity,
    Settings::Choice::FlowControl};

// The row a list starts on: the current setting's.
int StartRow(const TComSettings &current, Settings::Choice choice);

// The rates fast adapters run at, offered in the custom rate's field.
const std::vector<std::string> &SuggestedRates();

// What the custom rate's field holds when the dialog opens: the current rate, or nothing.
std::string RateFieldText(const TComSettings &current);

// The rate a field's text gives: a whole number of bits per second, digits alone (the spaces
// around them aside), from 1 to the largest 32-bit one; nothing for anything else.
std::optional<int32_t> CustomRate(std::string_view text);

// The rate field takes input only while "Custom" is the chosen rate (baudRow: the baud rate
// list's row, -1 for none); OK waits for a valid rate there.
bool RateFieldTakesInput(int baudRow);
bool OkAllowed(int baudRow, std::string_view rateText);

// What the user chose in the dialog, as its controls hold it.
struct Answers {
    std::string port;                            // the port name the port box holds
    std::array<int, ListOrder.size()> rows{};     // each list's row in ListOrder; -1: none
    std::string rateText;                        // the custom rate's field
};

// The current settings with the choices applied: a list with nothing selected keeps its
// setting, and so does the custom rate while its field holds no rate.
TComSettings Chosen(const TComSettings &current, const Answers &answers);

} // namespace SetupChoices
