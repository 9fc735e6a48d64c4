#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A serial port as the system lists it: its name (COM7, ttyUSB0, a by-id path: what is
// stored when it is chosen), what tells it apart ("USB Serial Port (COM7)", "FTDI FT232R
// USB UART, serial A50285BI"), and whether it is there now (a stored port may not be).
struct PortListing {
    std::string name;
    std::string description;
    bool present = true;

    bool operator==(const PortListing &) const = default;
};

// Reads the system's list anew, in any order; may raise EComPort ("Registry error") when the
// list cannot be read.
using PortLister = std::function<std::vector<PortListing>()>;

// The setup dialog's port box, the same on every system: which rows it shows, in which
// order, how a row reads, and which port name a text in the box stands for.
namespace PortRows {

// The rows: the ports listed, each name once whatever its letter case (the first kept),
// and the stored port where the system does not list it, marked as not present, so OK never
// loses it; all sorted as text without regard to letter case (COM10 before COM2).
std::vector<PortListing> Rows(std::vector<PortListing> listed, std::string_view storedPort);

// What tells a row apart beside its name: its description, "not present" for a port that
// is not there (after the description when there is one).
std::string DescriptionOf(const PortListing &row);

// A row as a list of one column shows it: "COM9 (not present)", "COM1", or the description
// alone where it names its port already ("USB Serial Port (COM7)").
std::string RowText(const PortListing &row);

// The row of a port name, found without regard to letter case; -1 for none (or no name).
int RowOf(const std::vector<PortListing> &rows, std::string_view name);

// The port name a box showing `shown` holds: a row's text where it is more than the name
// ("COM9 (not present)", in any letter case) stands for that row's name; anything else is a
// name as typed (paths tell letter case apart), without the spaces around it.
std::string NameShown(const std::vector<PortListing> &rows, std::string_view shown);

} // namespace PortRows

// The port box's rows as a dialog keeps them: read when the dialog is built and again each
// time the list drops down, so an adapter plugged in meanwhile is there.
class PortChoices
{
public:
    // Reads the list: what the lister raises reaches the caller (then there is no dialog).
    PortChoices(PortLister lister, std::string storedPort);

    const std::vector<PortListing> &Rows() const { return m_rows; }

    // The row the box starts on: the stored port's.
    int StartRow() const { return PortRows::RowOf(m_rows, m_storedPort); }

    // The port name the box holds while it shows `shown` (PortRows::NameShown).
    std::string NameShown(std::string_view shown) const { return PortRows::NameShown(m_rows, shown); }

    // Reads the list again, keeping the port name the box holds, never a row's text: returns
    // that name, for the box to show by its row (RowOf) or as typed. A list that cannot be
    // read now leaves the rows as they were.
    std::string Reread(std::string_view shown);

private:
    PortLister m_lister;
    std::string m_storedPort;
    std::vector<PortListing> m_rows;
};
