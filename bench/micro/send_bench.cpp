// Send end to end on a real pseudo-terminal: the window's handler, the write, and the line
// read at the far end; beside it, the same bytes through the bare pty.
#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "ComPort.h"

#include <QToolButton>

#include <benchmark/benchmark.h>


namespace {

const QByteArray Line = "10 P 0 \r\n";

void BM_SendClick(benchmark::State &state)
{
    PtyPair pty;
    TempConfigHome home;
    home.writeSettingsFile(PortSettingsText(pty.slavePath()));
    TfrmMain form; // never shown: the handler and the write are what is timed, not painting
    form.btnStartStop->click();
    if (!form.ComPort->Connected()) {
        state.SkipWithError("the port did not open");
        return;
    }
    for (auto _ : state) {
        form.btnSendClick();
        if (pty.read(Line.size(), 2000) != Line) {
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
        WriteAll(pty.slaveFd(), Line);
        if (pty.read(Line.size(), 2000) != Line) {
            state.SkipWithError("the line did not arrive whole");
            break;
        }
    }
}
BENCHMARK(BM_PtyFloor)->Unit(benchmark::kMicrosecond);

} // namespace
