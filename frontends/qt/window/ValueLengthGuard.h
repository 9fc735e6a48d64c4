#pragma once

#include <QValidator>

class QComboBox;

// Holds the value box to Commands::MaxValueTextLength characters by refusing a longer text
// whole: a paste, drop or key that would make it longer leaves the box as it was. (The box's
// own length limit would cut a pasted megabyte "0...0200" to its zeros, and 0 was sent.)
// Whether the text is a number is Send's business, which says why when it is not.
class ValueLengthGuard : public QValidator
{
public:
    // Holds this editable box to the length.
    static void Install(QComboBox *box);

    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
