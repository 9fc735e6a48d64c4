// orvane-device-arrival: what Windows does when an adapter comes or goes, done for a test
// under Wine, which does neither for the ports it maps:
//   plug COMn INSTANCE WORDS   makes the Ports-class device INSTANCE named COMn (friendly
//                              name WORDS), as its driver would, and tells of its arrival
//   unplug COMn                removes the devices named COMn and tells of their removal
// Telling is WM_DEVICECHANGE to each device watch's window (RegisterDeviceNotification's
// registrants); prints how many got it.
#include "PortDevices.h"
#include "WideText.h"

#include <dbt.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "plug") == 0) {
        if (!PortDevices::Plug(WideText::FromUtf8(argv[3]), WideText::FromUtf8(argv[2]), WideText::FromUtf8(argv[4])))
            return 1;
        std::printf("%d\n", PortDevices::Tell(DBT_DEVICEARRIVAL));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "unplug") == 0) {
        PortDevices::Unplug(WideText::FromUtf8(argv[2]));
        std::printf("%d\n", PortDevices::Tell(DBT_DEVICEREMOVECOMPLETE));
        return 0;
    }
    std::fprintf(stderr, "usage: orvane-device-arrival plug COMn INSTANCE WORDS | unplug COMn\n");
    return 2;
}
