// What the busy-port hint's scan of /proc and the setup dialog's port list cost as the
// machine grows, on fixtures of the sizes a large machine has: a /proc of 1,000 and 5,000
// processes with 100 descriptors each, and 1,000 and 3,000 ports with as many adapters and
// by-id links. Prints milliseconds per size and per item, so a cost that grows faster than
// the count shows as a growing figure per item.
#include "DeviceHolders.h"
#include "PortNames.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void makeProc(const QString &root, int processes, int descriptors, const QString &device)
{
    for (int p = 1; p <= processes; ++p) {
        const QString folder = QStringLiteral("%1/%2").arg(root).arg(p);
        QDir().mkpath(folder + "/fd");
        QFile comm(folder + "/comm");
        comm.open(QIODevice::WriteOnly);
        comm.write("busy\n");
        for (int d = 0; d < descriptors; ++d)
            QFile::link(p == processes && d == 0 ? device : QStringLiteral("/dev/null"),
                        QStringLiteral("%1/fd/%2").arg(folder).arg(d));
    }
}

struct HolderScanTimes {
    double wholeMs;  // every process looked at
    double hintMs;   // as the hint scans: within its budget
    bool hintComplete;
};

HolderScanTimes holderScanMs(int processes)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile(device).open(QIODevice::WriteOnly);
    makeProc(dir.filePath(QStringLiteral("proc")), processes, 100, device);
    QElapsedTimer clock;
    clock.start();
    const DeviceHolderScan scan = DeviceHolders(device.toStdString(), dir.filePath(QStringLiteral("proc")).toStdString());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (scan.holders.size() != 1)
        std::fprintf(stderr, "scan_sizes: the holder was not found\n");
    clock.restart();
    const DeviceHolderScan hint =
        DeviceHolders(device.toStdString(), dir.filePath(QStringLiteral("proc")).toStdString(), HintScanBudget);
    return {ms, double(clock.nsecsElapsed()) / 1e6, hint.complete};
}

double portListMs(int ports)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("dev")));
    QDir().mkpath(dir.filePath(QStringLiteral("by-id")));
    QList<PortNames::Adapter> adapters;
    QStringList systemPorts;
    for (int i = 0; i < ports; ++i) {
        const QString device = dir.filePath(QStringLiteral("dev/ttyUSB%1").arg(i));
        QFile(device).open(QIODevice::WriteOnly);
        QFile::link(device, dir.filePath(QStringLiteral("by-id/usb-Maker_Adapter_%1-if00-port0").arg(i)));
        adapters << PortNames::Adapter{device, QStringLiteral("Maker"), QStringLiteral("Adapter"), QString::number(i)};
        systemPorts << device;
    }
    QElapsedTimer clock;
    clock.start();
    const auto links = PortNames::LinksIn(dir.filePath(QStringLiteral("by-id")), adapters);
    const auto list = PortRows::Rows(PortNames::SetupPortList(systemPorts, links, adapters, systemPorts.front()),
                                     QtText::ToUtf8(systemPorts.front()));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (list.size() != 2 * ports)
        std::fprintf(stderr, "scan_sizes: %lld rows, not %d\n", static_cast<long long>(list.size()), 2 * ports);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("busy-port hint, /proc scan (100 descriptors a process)\n");
    for (const int processes : {1000, 5000}) {
        const HolderScanTimes t = holderScanMs(processes);
        std::printf("  %5d processes  %9.1f ms  %7.3f ms per process; the hint's scan %.1f ms (%s)\n", processes,
                    t.wholeMs, t.wholeMs / processes, t.hintMs, t.hintComplete ? "whole" : "budget reached");
    }
    {
        QElapsedTimer clock;
        clock.start();
        const DeviceHolderScan scan = DeviceHolders("/dev/null");
        std::printf("  this machine's /proc: %.1f ms, %lld holding /dev/null\n", double(clock.nsecsElapsed()) / 1e6,
                    static_cast<long long>(scan.holders.size()));
    }
    std::printf("port list (ports, adapters and by-id links alike)\n");
    for (const int ports : {1000, 3000}) {
        const double ms = portListMs(ports);
        std::printf("  %5d ports      %9.1f ms  %7.3f ms per port\n", ports, ms, ms / ports);
    }
    return 0;
}
