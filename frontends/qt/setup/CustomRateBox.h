#pragma once

#include "ComTypes.h"

class QComboBox;
class QWidget;

// The field that takes the rate for "Custom": any whole number of bits per second may be
// typed (SetupChoices::CustomRate reads it), and the rates fast adapters run at are offered.
QComboBox *NewCustomRateBox(const TComSettings &current, QWidget *parent);
