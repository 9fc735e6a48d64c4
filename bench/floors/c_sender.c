/* The floor for orvane-send: what sending one command line costs a program that does
 * nothing else. It opens the port named on its command line, sets the line (raw, 9600 8N1),
 * writes the line, waits until it has gone out and ends. C and its library, nothing more. */
#include <fcntl.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    static const char line[] = "10 B C8 \r\n";
    struct termios t;
    int fd;

    if (argc != 2) {
        fprintf(stderr, "usage: orvane_c_sender PORT\n");
        return 2;
    }
    fd = open(argv[1], O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || tcgetattr(fd, &t) != 0)
        return 1;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&t, B9600);
    if (tcsetattr(fd, TCSANOW, &t) != 0 || write(fd, line, sizeof line - 1) != (ssize_t)(sizeof line - 1)
        || tcdrain(fd) != 0)
        return 1;
    return close(fd) == 0 ? 0 : 1;
}
