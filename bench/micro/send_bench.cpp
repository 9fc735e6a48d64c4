// Send end to end on a real pseudo-terminal: the window's handler, the write, and the line
// read at the far end; beside it, the same bytes through the bare pty.
#include "ComMainForm.h"
#include "PtyPair.h"
#include "ComPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

const std::string Line = "10 P 0 \r\n";

// A private settings folder naming the pty as the port, for as long as it lives.
class PortSettings
{
public:
    explicit PortSettings(const std::string &port)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        QDir().mkpath(m_dir.path() + QStringLiteral("/Tarvelle"));
        QFile file(m_dir.path() + QStringLiteral("/Tarvelle/Orvane.ini"));
        const QByteArray text = "[ComPort]\nPort=" + QByteArray::fromStdString(port)
                                + "\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the settings file");
    }

private:
    QTemporaryDir m_dir;
};

void BM_SendClick(benchmark::State &state)
{
    PtyPair pty;
    PortSettings settings(pty.slavePath());
    TfrmMain form; // never shown: the handler and the write are what is timed, not painting
    form.btnStartStop->click();
    if (!form.ComPort->Connected()) {
        state.SkipWithError("the port did not open");
        return;
    }
    for (auto _ : state) {
        form.btnSendClick();
        if (pty.readMaster(Line.size(), 2000) != Line) {
            state.SkipWithError("the line did not arrive whole");
            break;
        }
    }
}
BENCHMARK(BM_SendClick)->Unit(benchmark::kMicrosecond);

void BM_PtyFloor(benchmark::State &state)
{
    PtyPair pty;
    for (auto _ : state) {
        WriteAll(pty.slave(), Line);
        if (pty.readMaster(Line.size(), 2000) != Line) {
            state.SkipWithError("the line did not arrive whole");
            break;
        }
    }
}
BENCHMARK(BM_PtyFloor)->Unit(benchmark::kMicrosecond);

} // namespace
