#include "ValueLengthGuard.h"

#include "ValueConversion.h"

// Qt's own limit (32767) stays far above ours, so its cut never makes a text fit.
static_assert(Commands::MaxValueTextLength < 32767 / 2);

QValidator::State ValueLengthGuard::validate(QString &input, int &) const
{
    return input.size() > Commands::MaxValueTextLength ? Invalid : Acceptable;
}
