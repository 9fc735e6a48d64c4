#pragma once

#include <QString>

class QWidget;

// The application's default handler for exceptions a handler does not expect: call it
// inside a catch block; it shows the exception's message in an error box.
void ShowDefaultErrorBox(QWidget *parent);

// The message as the error box shows it: a full stop is added unless the text ends in
// a character that sorts at or before it (")" and "." among them).
QString ErrorBoxText(const QString &message);
