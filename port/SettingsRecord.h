#pragma once

#include "port/ComTypes.h"

#include <QStringList>

// Texts of the stored settings record. Each list is in the order of its enumeration, so
// a text's index is the value it stands for; the setup dialog lists the same texts.
const QStringList &BaudRateTexts();
const QStringList &DataBitsTexts();
const QStringList &StopBitsTexts();
const QStringList &ParityTexts();
const QStringList &FlowControlTexts();

// Index of text in texts compared without regard to letter case, or -1.
int IndexOfText(const QStringList &texts, const QString &text);

// Bits per second of a listed rate; the custom rate is the settings' own.
int32_t BaudRateValue(TBaudRate rate, int32_t customRate);

// The flow-control text is derived from four switches; other combinations are "Custom".
TFlowControl FlowControlOf(const TComFlowControl &flow);

// Sets the four switches for Hardware, Software or None; Custom leaves them as they are.
void ApplyFlowControl(TFlowControl kind, TComFlowControl &flow);
