#include "DeviceChanges.h"

#include "PosixDeviceWatch.h"

#include <QSocketNotifier>

TDeviceChanges::TDeviceChanges(PosixDeviceWatch &watch, QObject *parent) : QObject(parent)
{
    if (watch.Descriptor() < 0)
        return; // no watch from the kernel: a lost port waits for the port button
    auto *notifier = new QSocketNotifier(watch.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [&watch] { watch.TakeChanges(); });
}
