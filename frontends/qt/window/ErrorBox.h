#pragma once

#include <QString>

class QWidget;

// The window's message boxes, titled with the application's title: the default error box
// (the text as the core's DefaultError words it) and the information box.
namespace ErrorBox {

void ShowError(QWidget *parent, const QString &text);
void ShowInformation(QWidget *parent, const QString &text);

} // namespace ErrorBox
