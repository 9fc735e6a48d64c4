/*
 * Decides what a settings dialog's fields start with, when OK may be pressed and how the answers
 * merge into the current settings. OkAllowed and Chosen both go through CustomRate, so a rate that
 * lets OK pass is the one handed back.
 */
#include "SetupChoices.h"

#include "AsciiText.h"

#include <limits>

namespace SetupChoices {

int StartRow(const TComSettings &current, Settings::Choice choice)
{
    return Settings::ChoiceIndex(current, choice);
}

const std::vector<std::string> &SuggestedRates()
{
    static const std::vector<std::string> rates = {"230400", "250000", "460800", "500000",
                                                   "921600", "1000000", "2000000", "3000000"};
    return rates;
}

std::string RateFieldText(const TComSettings &current)
{
    // A rate of zero or less leaves the field empty, since CustomRate would refuse it.
    return current.CustomBaudRate > 0 ? std::to_string(current.CustomBaudRate) : std::string();
}

std::optional<int32_t> CustomRate(std::string_view text)
{
    text = AsciiText::Trimmed(text);
    // Digits alone: no sign, no group separators (1,000,000 is not a rate).
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int32_t rate = 0;
    // "0" and "2147483648" are both digits alone: the first is stopped by the sign test, the
    // second by not fitting 32 bits.
    if (!AsciiText::ParseInt32(text, rate) || rate <= 0)
        return std::nullopt;
    return rate;
}

bool RateFieldTakesInput(int baudRow)
{
    return baudRow == brCustom;
}

bool OkAllowed(int baudRow, std::string_view rateText)
{
    return !RateFieldTakesInput(baudRow) || CustomRate(rateText).has_value();
}

TComSettings Chosen(const TComSettings &current, const Answers &answers)
{
    TComSettings chosen = current;
    chosen.Port = std::string(AsciiText::Trimmed(answers.port));
    // Rows follow ListOrder, not the record: rows[1] is DataBits, where the record has StopBits
    // second.
    for (std::size_t i = 0; i < ListOrder.size(); ++i)
        if (answers.rows[i] >= 0) // nothing selected keeps the setting as it was
            Settings::SetChoiceIndex(chosen, ListOrder[i], answers.rows[i]);
    // Looks at the merged rate, so a switch to Custom made in this dialog counts.
    if (chosen.BaudRate == brCustom)
        chosen.CustomBaudRate = CustomRate(answers.rateText).value_or(current.CustomBaudRate);
    return chosen;
}

} // namespace SetupChoices
