/*
 * Gives the window tests a pseudo-terminal as their serial line: the device opens the slave path
 * and the test reads what was sent at the master. Incoming bytes collect in one buffer and are cut
 * at each CR LF, so a line split over two reads still comes out whole. Closing the master is how
 * the far end goes away.
 */
#include "TestLine.h"

#include "PtyPair.h"
#include "TermiosDevice.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include <stdlib.h>

namespace {

class PtyLine : public TestLine
{
public:
    std::unique_ptr<SerialDevice> Device() override { return std::make_unique<TermiosDevice>(); }
    std::string PortName() const override { return m_pty.slavePath(); }
    std::string AbsentPortName() const override { return "ttyNoSuchAdapter9"; }

    std::string OtherNameOfPort() override
    {
        // The link is made on the first call; later calls return the same path.
        if (m_folder.empty()) {
            std::string name = (std::filesystem::temp_directory_path() / "orvane-line-XXXXXX").string();
            if (!mkdtemp(name.data()))
                throw std::runtime_error("no folder for a link");
            m_folder = name;
            std::filesystem::create_symlink(m_pty.slavePath(), m_folder / "usb-Test_Adapter-if00-port0");
        }
        return (m_folder / "usb-Test_Adapter-if00-port0").string();
    }

    ~PtyLine() override
    {
        // With an error_code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

    std::vector<std::string> Received(std::size_t count) override
    {
        std::vector<std::string> lines;
        for (int round = 0; lines.size() < count && round < 20; ++round) {
            m_pending += m_pty.read(64, 100);
            for (std::size_t end; lines.size() < count && (end = m_pending.find("\r\n")) != std::string::npos;) {
                lines.push_back(m_pending.substr(0, end + 2));
                m_pending.erase(0, end + 2);
            }
        }
        m_pending += m_pty.readAll(50); // a line too many shows
        // The rest goes out as one last element, be it half a line or two, and the buffer is left
        // empty for the next call.
        if (!m_pending.empty())
            lines.push_back(std::exchange(m_pending, {}));
        return lines;
    }
    std::string Heard(const std::string &line) const override { return line; }

    void HangUp() override { m_pty.closeMaster(); }
    void Settle() override {}

private:
    PtyPair m_pty;
    std::string m_pending;
    std::filesystem::path m_folder;
};

} // namespace

std::unique_ptr<TestLine> TestLine::Make()
{
    return std::make_unique<PtyLine>();
}
