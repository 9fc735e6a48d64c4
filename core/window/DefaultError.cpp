/*
 * Turns the exception in hand into the text of an error box.
 */
#include "DefaultError.h"

#include "EOrvane.h"

#include <exception>

namespace DefaultError {

std::string CurrentMessage()
{
    try {
        // Thrown again so that its type picks the branch, EOrvane before the general
        // std::exception.
        throw;
    } catch (const EOrvane &e) {
        return e.message();
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::string BoxText(const std::string &message)
{
    // Unsigned, so a closing UTF-8 letter also gets its full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace DefaultError
