/*
 * Opens a pseudo-terminal pair and makes its master non-blocking.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>

#include <cerrno>

int OpenPseudoTerminal(PseudoTerminal &pty)
{
    int master = -1;
    int slave = -1;
    char name[128];
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return errno;
    // pty owns both ends from here on, so they are closed with it even when an fcntl below fails.
    pty.master.reset(master);
    pty.slave.reset(slave);
    pty.slavePath = name;
    if (::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0
        || ::fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(slave, F_SETFD, FD_CLOEXEC) != 0)
        return errno;
    return 0;
}
