#pragma once

#include <string>
#include <vector>

// A plain word on what a port error means to the person at the bench, shown beside the
// error text (never instead of it). The platform says what kind of trouble its code is and
// what it found out (who may open the device, who holds it); the words are the same on
// every platform.

// Where the person reading it chooses the port: a window's setup dialog, or orvane-send's
// --port option.
enum class PortChoice { SetupDialog, CommandLine };

struct PortTrouble {
    enum class Kind {
        Unknown,      // nothing useful to add
        NoPortChosen, // the port name is empty
        NoSuchPort,   // nothing answers to the name
        NoPermission, // the user may not open it
        InUse,        // another program, or this one, holds it
    };
    Kind kind = Kind::Unknown;

    // NoPermission: the group whose members may open the device; when none may, its owner.
    std::string group;
    std::string owner;

    // InUse: who holds it, as far as the system shows; empty when it shows nothing.
    struct Holder {
        std::string program;
        int process = 0;
        bool self = false; // this program
    };
    std::vector<Holder> holders;
};

// The hint, or "" for trouble of no known kind.
std::string PortHintText(const PortTrouble &trouble, PortChoice choice);

// What the user is told while a cut line's mark cannot be kept where other programs look
// (TComPort::CutLineGuardLost): the window goes on guarding it, orvane-send cannot.
std::string CutLineGuardText(PortChoice choice);
