// Which device a COM name leads to and the watch for COM ports coming and going, under
// Wine, on a pseudo-terminal mapped as the port whose far end is the simulated node: the
// node ends and the mapping goes, a new one comes (replug-run); the device instance a
// driver would make is made by the test (PortDevices), as Wine makes none.
//   device_watch_test COMn
#include "PortDevices.h"
#include "Replug.h"
#include "Win32CommDevice.h"
#include "WideText.h"
#include "WindowsDeviceWatch.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <chrono>
#include <iostream>

namespace {

std::string PortName;

const std::wstring AdapterA = L"ROOT\\ORVANETEST\\REPLUG_A";
const std::wstring AdapterB = L"ROOT\\ORVANETEST\\REPLUG_B";

// Dispatches the thread's messages for this long; how many times Changed was told.
int pumpFor(int milliseconds, int &changes)
{
    const int before = changes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return changes - before;
}

// Sends the message Windows sends (from this thread, so the window has it at once); how
// many times Changed was told.
int tell(WPARAM event, int &changes)
{
    const int before = changes;
    PortDevices::Tell(event);
    pumpFor(50, changes);
    return changes - before;
}

TEST(DeviceWatch, TellsOfALossAnotherDeviceOnTheNumberAndTheSameDeviceBack)
{
    PortDevices::Unplug(WideText::FromUtf8(PortName));
    WindowsDeviceWatch watch;
    EXPECT_FALSE(watch.IdentityOf(PortName).Present())
        << "Wine makes no device instance, nor a DOS device, for a port it maps while it runs";

    ASSERT_TRUE(PortDevices::Plug(AdapterA, WideText::FromUtf8(PortName), L"Bench Node A (" + WideText::FromUtf8(PortName) + L")"));
    const DeviceIdentity waitedFor = watch.IdentityOf(PortName);
    EXPECT_EQ(waitedFor.key, "instance:ROOT\\ORVANETEST\\REPLUG_A");
    EXPECT_EQ(waitedFor.words, "Bench Node A (" + PortName + ")");
    EXPECT_EQ(watch.IdentityOf("\\\\.\\" + PortName).key, waitedFor.key) << "the same by any of its names";

    int changes = 0;
    const auto counting = watch.Changed.Subscribe([&changes] { ++changes; });
    watch.Watch(PortName);
    ASSERT_NE(watch.Window(), nullptr);
    EXPECT_EQ(pumpFor(300, changes), 0) << "nothing comes while nothing changes";

    // The adapter pulled: its mapping and its instance go.
    ASSERT_TRUE(Replug::Unplug());
    PortDevices::Unplug(WideText::FromUtf8(PortName));
    const int sentByWine = pumpFor(500, changes);
    std::cout << "Wine sent " << sentByWine << " device messages for the mapping removed\n";
    EXPECT_GE(tell(DBT_DEVICEREMOVECOMPLETE, changes), 1) << "the watch's window is found as Windows finds it";
    EXPECT_FALSE(watch.IdentityOf(PortName).Present()) << watch.IdentityOf(PortName).key;

    // Another adapter on the same number.
    ASSERT_TRUE(Replug::Plug());
    ASSERT_TRUE(PortDevices::Plug(AdapterB, WideText::FromUtf8(PortName), L"Bench Node B"));
    std::cout << "Wine sent " << pumpFor(500, changes) << " device messages for the mapping restored\n";
    EXPECT_GE(tell(DBT_DEVICEARRIVAL, changes), 1);
    const DeviceIdentity other = watch.IdentityOf(PortName);
    EXPECT_TRUE(other.Present());
    EXPECT_FALSE(other.SameDevice(waitedFor)) << "a number another adapter took is another device";

    // The first adapter back: the same device, and it opens.
    PortDevices::Unplug(WideText::FromUtf8(PortName));
    ASSERT_TRUE(PortDevices::Plug(AdapterA, WideText::FromUtf8(PortName), L"Bench Node A (" + WideText::FromUtf8(PortName) + L")"));
    EXPECT_GE(tell(DBT_DEVICEARRIVAL, changes), 1);
    EXPECT_TRUE(watch.IdentityOf(PortName).SameDevice(waitedFor));
    Win32CommDevice device;
    EXPECT_EQ(device.Open(PortName), 0);
    device.Close();

    watch.Stop();
    EXPECT_EQ(watch.Window(), nullptr);
    EXPECT_EQ(PortDevices::Tell(DBT_DEVICEARRIVAL), 0) << "no window once the watch stops";
    PortDevices::Unplug(WideText::FromUtf8(PortName));
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: device_watch_test COMn\n");
        return 2;
    }
    PortName = argv[1];
    return RUN_ALL_TESTS();
}
