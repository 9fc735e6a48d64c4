#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The port's configuration as plain values, so the settings store, the setup dialog and
// the device layer can share it and be tested without a port. Text is UTF-8.

enum TBaudRate {
    brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400,
    br56000, br57600, br115200, br128000, br256000,
};
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TStopBits { sbOne, sbOneAndHalf, sbTwo };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };

enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };

// The line events a port can watch; all ten are watched by default.
enum TComEvent {
    evRxChar = 1 << 0, evTxEmpty = 1 << 1, evRxFlag = 1 << 2, evRing = 1 << 3, evBreak = 1 << 4,
    evCTS = 1 << 5, evDSR = 1 << 6, evError = 1 << 7, evRLSD = 1 << 8, evRx80Full = 1 << 9,
};
inline constexpr unsigned AllComEvents = (1u << 10) - 1;

struct TComFlowControl {
    TRTSFlowControl ControlRTS = rtsDisable;
    TDTRFlowControl ControlDTR = dtrEnable;
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    bool XonXoffIn = false;
    bool XonXoffOut = false;
    bool DSRSensitivity = false;
    bool TxContinueOnXoff = false;
    uint8_t XonChar = 17;
    uint8_t XoffChar = 19;

    bool operator==(const TComFlowControl &) const = default;
};

struct TComParity {
    TParityBits Bits = prNone;
    bool Check = false;
    bool Replace = false;
    uint8_t ReplaceChar = 0;

    bool operator==(const TComParity &) const = default;
};

// Milliseconds; a total timeout is the constant plus the multiplier per byte.
struct TComTimeouts {
    int ReadInterval = -1;
    int ReadTotalMultiplier = 200;
    int ReadTotalConstant = 200;
    int WriteTotalMultiplier = 100;
    int WriteTotalConstant = 1000;

    int writeTotal(std::size_t bytes) const
    {
        return WriteTotalConstant + WriteTotalMultiplier * static_cast<int>(std::min<std::size_t>(bytes, 1 << 20));
    }
    bool operator==(const TComTimeouts &) const = default;
};

struct TComBuffer {
    int InputSize = 1024;
    int OutputSize = 1024;

    bool operator==(const TComBuffer &) const = default;
};

// Everything the port is configured with. The defaults are the window's design values.
struct TComSettings {
    std::string Port = "COM1";
    TBaudRate BaudRate = br1200;
    int32_t CustomBaudRate = 9600;
    TDataBits DataBits = dbEight;
    TStopBits StopBits = sbOne;
    TComParity Parity;
    TComFlowControl FlowControl;
    bool DiscardNull = true;
    uint8_t EventChar = 0;
    unsigned Events = AllComEvents;
    TComTimeouts Timeouts;
    TComBuffer Buffer;

    bool operator==(const TComSettings &) const = default;
};
