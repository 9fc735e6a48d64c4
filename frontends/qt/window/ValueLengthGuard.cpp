#include "ValueLengthGuard.h"

#include "ValueConversion.h"

#include <QComboBox>
#include <QLineEdit>

void ValueLengthGuard::Install(QComboBox *box)
{
    // Qt cuts a paste to the box's length limit before any check; one above ours, whatever
    // it cuts is still too long, and is refused whole.
    box->lineEdit()->setMaxLength(Commands::MaxValueTextLength + 1);
    box->setValidator(new ValueLengthGuard(box));
}

QValidator::State ValueLengthGuard::validate(QString &input, int &) const
{
    return input.size() > Commands::MaxValueTextLength ? Invalid : Acceptable;
}
