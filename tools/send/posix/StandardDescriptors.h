#pragma once

// Descriptors 0, 1 and 2 that the caller left closed (a shell's <&-, >&-, 2>&-) are opened on
// /dev/null before anything else opens a file: otherwise the serial port, opened next, would
// become standard input or standard error, and the script would be read from the node or a
// message written onto the wire. Standard input on /dev/null is an empty script.
void OpenClosedStandardDescriptors();
