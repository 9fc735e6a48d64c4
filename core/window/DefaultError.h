#pragma once

#include <string>

// What the application's default handler shows for an exception no handler expects.
namespace DefaultError {

// The message of the exception being handled, whole (EOrvane::message(), a NUL byte
// included; what() for another standard exception); call only inside a catch block.
std::string CurrentMessage();

// The message as the error box shows it: a full stop is added unless the text ends in a
// character that sorts at or before it (")" and "." among them).
std::string BoxText(const std::string &message);

} // namespace DefaultError
