#pragma once

#include <QString>

class QWidget;

// The application's default handler for exceptions a handler does not expect.
namespace ErrorBox {

// Call it inside a catch block: it shows the exception's message in an error box.
void ShowDefault(QWidget *parent);

// The message as the error box shows it: a full stop is added unless the text ends in
// a character that sorts at or before it (")" and "." among them).
QString Text(const QString &message);

} // namespace ErrorBox
