/*
 * Turns what the platform found out about a port error into the sentence shown beside it. The kind
 * of trouble picks the sentence, and the reader's PortChoice decides whether it points to the
 * --port option or to Port Settings. Trouble of kind InUse passes through holdersText, which words
 * the list of holders.
 */
#include "PortHints.h"

#include "AsciiText.h"

#include <algorithm>

namespace {

std::string holdersText(const std::vector<PortTrouble::Holder> &holders)
{
    std::vector<std::string> names;
    for (const PortTrouble::Holder &holder : holders) {
        const std::string name = holder.self ? std::string("this program")
                                             : holder.program + " (process " + std::to_string(holder.process) + ")";
        // Holders that read the same are named once, in the order first met: two entries for this
        // program give one "this program", while two processes of another program differ by their
        // number and both stay.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return AsciiText::Joined(names, ", ");
}

} // namespace

std::string PortHintText(const PortTrouble &trouble, PortChoice choice)
{
    const bool commandLine = choice == PortChoice::CommandLine;
    switch (trouble.kind) {
    case PortTrouble::Kind::NoPortChosen:
        return commandLine ? "No port is chosen: give one with --port, or choose one in the window's Port Settings."
                           : "No port is chosen: choose one in Port Settings.";
    case PortTrouble::Kind::NoSuchPort:
        return std::string("No such port: the adapter is not plugged in, or another port is meant (")
               + (commandLine ? "--port" : "Port Settings") + ").";
    case PortTrouble::Kind::NoPermission:
        // A group comes before the owner, which is named just when no group is given.
        if (!trouble.group.empty())
            return "No permission: add your user to the " + trouble.group + " group, then log in again.";
        return "No permission: only its owner (" + trouble.owner + ") may open the device.";
    case PortTrouble::Kind::InUse: {
        const std::string holders = holdersText(trouble.holders);
        // An empty list means that nothing is known of the holder, so the hint names none.
        if (holders.empty())
            return "In use: another program holds the port.";
        return "In use by " + holders + ": close the port there first.";
    }
    case PortTrouble::Kind::Unknown:
        break;
    }
    // Unknown ends here: the caller gets an empty string and has no hint to show.
    return {};
}

std::string CutLineGuardText(PortChoice choice)
{
    const std::string lost = "The cut line's mark cannot be kept for other programs (no folder or key of yours alone "
                             "takes it): ";
    if (choice == PortChoice::CommandLine)
        return lost + "the next line sent to this port may be glued to the cut one.";
    return lost + "this window still guards the line, but another program's next line to this port may be glued "
                  "to the cut one.";
}
