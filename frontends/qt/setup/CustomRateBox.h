#pragma once

#include <QtGlobal>

#include <optional>

class QComboBox;
class QWidget;

// The field that takes the rate for "Custom": any whole number of bits per second may be
// typed, and the rates fast adapters run at are offered.
QComboBox *NewCustomRateBox(qint32 currentRate, QWidget *parent);

// The rate in the field; nothing while it holds no usable rate (empty, zero).
std::optional<qint32> CustomRateOf(const QComboBox *box);
