#include "PortTroubles.h"

#include "AsciiText.h"
#include "DeviceHolders.h"
#include "Termios.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Who may open the device: its group, when the group may read and write it (dialout on
// Debian, uucp on some other systems) and is not root's, which no user should be put in;
// else its owner alone. A device the system does not show is taken to be dialout's.
void findWhoMayOpen(const std::string &devicePath, PortTrouble &trouble)
{
    struct stat st;
    if (::stat(devicePath.c_str(), &st) != 0) {
        trouble.group = "dialout";
        return;
    }
    const group *g = st.st_gid != 0 ? ::getgrgid(st.st_gid) : nullptr;
    if (g && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP)) {
        trouble.group = g->gr_name;
        return;
    }
    const passwd *owner = ::getpwuid(st.st_uid);
    trouble.owner = owner ? owner->pw_name : std::to_string(st.st_uid);
}

} // namespace

PortTrouble PortTroubleFor(int errorCode, const std::string &portName)
{
    PortTrouble trouble;
    const std::string devicePath = Termios::DevicePath(portName);
    switch (errorCode) {
    case ENOENT:
        trouble.kind = AsciiText::Trimmed(portName).empty() ? PortTrouble::Kind::NoPortChosen
                                                            : PortTrouble::Kind::NoSuchPort;
        break;
    case EACCES:
        trouble.kind = PortTrouble::Kind::NoPermission;
        findWhoMayOpen(devicePath, trouble);
        break;
    case EBUSY:
        trouble.kind = PortTrouble::Kind::InUse;
        for (const DeviceHolder &holder : DeviceHolders(devicePath, "/proc", HintScanBudget).holders)
            trouble.holders.push_back({holder.program, holder.pid, holder.pid == ::getpid()});
        break;
    default:
        break;
    }
    return trouble;
}

std::string PortErrorHint(int errorCode, const std::string &portName, PortChoice choice)
{
    return PortHintText(PortTroubleFor(errorCode, portName), choice);
}
