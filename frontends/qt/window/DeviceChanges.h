#pragma once

#include <QObject>

class PosixDeviceWatch;

// Hands the device watch what the kernel told, from the window's event loop: its descriptor
// is watched for the window's life, and is readable only while a lost device is waited for
// and something changed where it may come back; nothing runs otherwise.
class TDeviceChanges : public QObject
{
    Q_OBJECT

public:
    // The watch outlives this.
    TDeviceChanges(PosixDeviceWatch &watch, QObject *parent);
};
