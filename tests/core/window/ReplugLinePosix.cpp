/*
 * Simulates a serial adapter with a pseudo-terminal whose slave is reached through links in a
 * temporary folder. Plugging creates a new pair and its links, unplugging closes the master and
 * removes them, and the platform's watch on those folders reports both. A test must unplug before
 * it plugs again, since symlink does not replace an existing link. Make always returns a line
 * here.
 */
#include "ReplugLine.h"

#include "ConfigHome.h"
#include "PosixDeviceWatch.h"
#include "PtyPair.h"
#include "TermiosDevice.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

class PtyReplugLine : public ReplugLine
{
public:
    // The watch is built before the dev folder exists, from paths alone. They come from m_root,
    // which therefore has to stay declared ahead of m_watch.
    PtyReplugLine() : m_watch(folders())
    {
        ::mkdir(dev().c_str(), 0700);
        Plug(Adapter::First);
    }

    std::unique_ptr<SerialDevice> Device() override { return std::make_unique<TermiosDevice>(); }
    DeviceWatch &Watch() override { return m_watch; }
    std::string PortName() const override { return dev() + "/ttyUSB0"; }

    void Unplug() override
    {
        // The master closes first, so the port is lost before its names go. Links are removed
        // before their folders because rmdir takes only empty ones, and both adapter names are
        // tried because the plugged one is not recorded.
        m_pty->closeMaster();
        ::unlink(PortName().c_str());
        for (const char *name : {FirstName, OtherName})
            ::unlink((folders().byId + '/' + name).c_str());
        ::rmdir(folders().byId.c_str());
        ::rmdir((dev() + "/serial").c_str());
    }

    // As udev: the node first, then the by-id link.
    void Plug(Adapter adapter) override
    {
        m_pty = std::make_unique<PtyPair>();
        // Bytes left from the old line must not count as received since this plug.
        m_pending.clear();
        ::symlink(m_pty->slavePath().c_str(), PortName().c_str());
        ::mkdir((dev() + "/serial").c_str(), 0700);
        ::mkdir(folders().byId.c_str(), 0700);
        const char *name = adapter == Adapter::First ? FirstName : OtherName;
        ::symlink(m_pty->slavePath().c_str(), (folders().byId + '/' + name).c_str());
    }

    void SettleLoss() override {}

    bool SettleDevices() override
    {
        bool told = false;
        int changes = 0;
        const auto counting = m_watch.Changed.Subscribe([&changes] { ++changes; });
        // The first news within 2 s, then what follows it closely (udev's later steps).
        for (int waitMs = 2000; readable(waitMs); waitMs = 50) {
            m_watch.TakeChanges();
            told = true;
        }
        // A readable descriptor alone is not enough: the watch must also have raised Changed.
        return told && changes > 0;
    }

    // Gives up after 20 rounds, so a silent line yields fewer entries than asked. Lines keep their
    // "\r\n". Whatever arrives beyond count is returned as one last entry, even if it is
    // incomplete or holds several lines.
    std::vector<std::string> Received(std::size_t count) override
    {
        std::vector<std::string> lines;
        for (int round = 0; lines.size() < count && round < 20; ++round) {
            m_pending += m_pty->read(64, 100);
            for (std::size_t end; lines.size() < count && (end = m_pending.find("\r\n")) != std::string::npos;) {
                lines.push_back(m_pending.substr(0, end + 2));
                m_pending.erase(0, end + 2);
            }
        }
        m_pending += m_pty->readAll(50);
        if (!m_pending.empty())
            lines.push_back(std::exchange(m_pending, {}));
        return lines;
    }
    std::string Heard(const std::string &bytes) const override { return bytes; }

private:
    static constexpr const char *FirstName = "usb-Tarvelle_Bench_Node_A0001-if00-port0";
    static constexpr const char *OtherName = "usb-Tarvelle_Bench_Node_B0002-if00-port0";

    std::string dev() const { return m_root.filePath("dev"); }
    DeviceFolders folders() const { return {dev() + "/serial/by-id", m_root.filePath("sys")}; }
    bool readable(int ms) const
    {
        pollfd p{m_watch.Descriptor(), POLLIN, 0};
        // A timeout gives 0 and an error -1, so both end the loop in SettleDevices.
        return ::poll(&p, 1, ms) == 1;
    }

    TempFolder m_root;
    PosixDeviceWatch m_watch;
    std::unique_ptr<PtyPair> m_pty;
    std::string m_pending;
};

} // namespace

std::unique_ptr<ReplugLine> ReplugLine::Make()
{
    return std::make_unique<PtyReplugLine>();
}
