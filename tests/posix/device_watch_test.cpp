// Which device a port name leads to and the watch for devices coming and going, on real
// pseudo-terminals behind by-id-style links in a private folder standing in for /dev and
// /dev/serial/by-id (and a private sysfs for the adapter's words).
#include "ConfigHome.h"
#include "DeviceReturn.h"
#include "PosixDeviceWatch.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using DeviceReturn::Seen;

const std::string AdapterA = "usb-Tarvelle_Bench_Node_A0001-if00-port0";
const std::string AdapterB = "usb-Tarvelle_Bench_Node_B0002-if00-port0";

// A private /dev with its serial/by-id folder; the port name is dev/ttyUSB0, a link.
class DeviceFolder
{
public:
    DeviceFolder()
    {
        ::mkdir(dev().c_str(), 0700);
        folders.byId = dev() + "/serial/by-id";
        folders.sysfs = m_root.filePath("sys");
    }

    std::string dev() const { return m_root.filePath("dev"); }
    std::string port() const { return dev() + "/ttyUSB0"; }

    // An adapter arrives as udev makes one: its node (here a link to the pty), then its by-id
    // link; byId "" for a device that has none.
    void plug(const PtyPair &pty, const std::string &byId)
    {
        ASSERT_EQ(::symlink(pty.slavePath().c_str(), port().c_str()), 0);
        if (byId.empty())
            return;
        ::mkdir((dev() + "/serial").c_str(), 0700);
        ::mkdir(folders.byId.c_str(), 0700);
        ASSERT_EQ(::symlink(pty.slavePath().c_str(), (folders.byId + '/' + byId).c_str()), 0);
    }

    // It goes: udev removes its node, its links and, with the last adapter, the folders.
    void unplug()
    {
        ::unlink(port().c_str());
        for (const std::string &name : {AdapterA, AdapterB})
            ::unlink((folders.byId + '/' + name).c_str());
        ::rmdir(folders.byId.c_str());
        ::rmdir((dev() + "/serial").c_str());
    }

    DeviceFolders folders;

private:
    TempFolder m_root;
};

// Whether the watch's descriptor becomes readable within the time.
bool readableWithin(const PosixDeviceWatch &watch, int timeoutMs)
{
    pollfd p{watch.Descriptor(), POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

TEST(DeviceNames, AnAdapterIsItsByIdLinkAnyOtherDeviceItsPathAndNoDeviceNothing)
{
    DeviceFolder folder;
    PtyPair adapter;
    PtyPair plain;
    folder.plug(adapter, AdapterA);
    const PosixDeviceWatch watch(folder.folders);
    const std::string notADevice = folder.dev() + "/notes.txt";
    std::ofstream(notADevice) << "no device\n";

    const struct {
        std::string portName;
        std::string key;
        std::string words;
    } cases[] = {
        {folder.port(), "by-id:" + AdapterA, AdapterA},
        {folder.folders.byId + '/' + AdapterA, "by-id:" + AdapterA, AdapterA},
        {adapter.slavePath(), "by-id:" + AdapterA, AdapterA},
        {plain.slavePath(), "path:" + plain.slavePath(), plain.slavePath()},
        {folder.dev() + "/ttyUSB9", "", ""},
        {notADevice, "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const DeviceIdentity identity = watch.IdentityOf(c.portName);
        EXPECT_EQ(identity.key, c.key) << c.portName;
        EXPECT_EQ(identity.words, c.words) << c.portName;
    }
}

// sysfs as the kernel lays it out for a USB adapter: the character device's number leads
// to the tty below its interface, whose USB device says who made it.
TEST(DeviceNames, AnAdaptersWordsAreItsMakerProductAndSerialNumberFromSysfs)
{
    DeviceFolder folder;
    PtyPair adapter;
    folder.plug(adapter, AdapterA);
    struct stat st;
    ASSERT_EQ(::stat(adapter.slavePath().c_str(), &st), 0);
    const std::string usb = folder.folders.sysfs + "/devices/pci0000:00/usb1/1-2";
    const std::string tty = usb + "/1-2:1.0/ttyUSB0/tty/ttyUSB0";
    std::filesystem::create_directories(tty);
    std::filesystem::create_directories(folder.folders.sysfs + "/dev/char");
    for (const auto &[name, value] : {std::pair{"idVendor", "0403"}, {"manufacturer", "Tarvelle"},
                                      {"product", "Bench Node"}, {"serial", "A0001"}})
        std::ofstream(usb + '/' + name) << value << '\n';
    const std::string number = std::to_string(major(st.st_rdev)) + ':' + std::to_string(minor(st.st_rdev));
    ASSERT_EQ(::symlink(tty.c_str(), (folder.folders.sysfs + "/dev/char/" + number).c_str()), 0);

    const DeviceIdentity identity = PosixDeviceWatch(folder.folders).IdentityOf(folder.port());
    EXPECT_EQ(identity.key, "by-id:" + AdapterA) << "the words never decide";
    EXPECT_EQ(identity.words, "Tarvelle Bench Node, serial number A0001");
    EXPECT_EQ(DeviceReturn::WaitingHint(identity, "ttyUSB0", Seen::Absent),
              "Waiting for Tarvelle Bench Node, serial number A0001 to come back: the port reopens by itself.");
}

// The whole replug: the adapter goes (its far end closed, its links removed by "udev",
// the by-id folder with them), another adapter takes the name, then the first comes back
// as a new pseudo-terminal under the same by-id link. Each step wakes the watch once it
// happens, and nothing wakes it in between.
TEST(DeviceWatch, TellsOfALossAnotherDeviceOnTheNameAndTheSameDeviceBack)
{
    DeviceFolder folder;
    auto first = std::make_unique<PtyPair>();
    folder.plug(*first, AdapterA);
    PosixDeviceWatch watch(folder.folders);
    const DeviceIdentity waitedFor = watch.IdentityOf(folder.port());
    ASSERT_EQ(waitedFor.key, "by-id:" + AdapterA);

    int changes = 0;
    const auto counting = watch.Changed.Subscribe([&changes] { ++changes; });
    watch.Watch(folder.port());
    ASSERT_GE(watch.Descriptor(), 0);
    EXPECT_FALSE(readableWithin(watch, 200)) << "nothing wakes it while nothing changes";

    // Each step, then what the name leads to once the watch has told of it.
    const auto step = [&](const std::function<void()> &change, Seen expected, const char *what) {
        SCOPED_TRACE(what);
        const int before = changes;
        change();
        ASSERT_TRUE(readableWithin(watch, 2000)) << "the watch wakes";
        watch.TakeChanges();
        EXPECT_GT(changes, before);
        // udev's steps come one after another: the last may come after the first wake-up.
        for (int i = 0; i < 20 && readableWithin(watch, 50); ++i)
            watch.TakeChanges();
        EXPECT_EQ(DeviceReturn::Compare(waitedFor, watch.IdentityOf(folder.port())), expected);
        EXPECT_FALSE(readableWithin(watch, 100)) << "and sleeps again";
    };

    step([&] { first->closeMaster(); first.reset(); folder.unplug(); }, Seen::Absent, "the adapter pulled");
    PtyPair other;
    step([&] { folder.plug(other, AdapterB); }, Seen::Different, "another adapter on ttyUSB0");
    PtyPair plainDevice;
    step([&] { folder.unplug(); folder.plug(plainDevice, ""); }, Seen::Different, "a device with no by-id link");
    PtyPair back;
    step([&] { folder.unplug(); folder.plug(back, AdapterA); }, Seen::Same, "the first adapter back, as a new pty");
    EXPECT_EQ(DeviceReturn::WaitingHint(waitedFor, "ttyUSB0", Seen::Different),
              "The device on ttyUSB0 is a different one, not opened. Waiting for " + AdapterA
                  + " to come back: the port reopens by itself.");

    watch.Stop();
    folder.unplug();
    EXPECT_FALSE(readableWithin(watch, 200)) << "nothing is watched once it stops";
}

// A device with no by-id link is the device at its path: a pseudo-terminal behind the same
// link again (as orvane-node-sim --link makes one) is the same device.
TEST(DeviceWatch, ADeviceWithoutByIdLinkComesBackAtItsPath)
{
    DeviceFolder folder;
    auto first = std::make_unique<PtyPair>();
    folder.plug(*first, "");
    PosixDeviceWatch watch(folder.folders);
    const DeviceIdentity waitedFor = watch.IdentityOf(folder.port());
    ASSERT_EQ(waitedFor.key, "path:" + folder.port());
    watch.Watch(folder.port());
    first.reset();
    folder.unplug();
    ASSERT_TRUE(readableWithin(watch, 2000));
    watch.TakeChanges();
    EXPECT_EQ(DeviceReturn::Compare(waitedFor, watch.IdentityOf(folder.port())), Seen::Absent);
    PtyPair back;
    folder.plug(back, "");
    ASSERT_TRUE(readableWithin(watch, 2000));
    watch.TakeChanges();
    EXPECT_EQ(DeviceReturn::Compare(waitedFor, watch.IdentityOf(folder.port())), Seen::Same);
}

} // namespace
