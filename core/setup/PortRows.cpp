/*
 * Merges the listed ports and the stored one into sorted rows, words each row for the box, and
 * turns the box's text back into a port name. That way back compares with the rows' own wording,
 * so a text must be resolved against the rows it was shown from; PortChoices keeps those rows
 * between two reads of the list.
 */
#include "PortRows.h"

#include "AsciiText.h"
#include "EOrvane.h"

#include <algorithm>
#include <unordered_set>

namespace PortRows {

namespace {

bool lessIgnoringCase(const std::string &a, const std::string &b)
{
    // Compared as unsigned bytes, so those above 127 sort after the ASCII ones whether or not the
    // platform's char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiText::Lower(x)) < static_cast<unsigned char>(AsciiText::Lower(y));
    });
}

std::string folded(std::string_view name)
{
    std::string text(name);
    for (char &c : text)
        c = AsciiText::Lower(c);
    return text;
}

} // namespace

std::vector<PortListing> Rows(std::vector<PortListing> listedPorts, std::string_view storedPort)
{
    std::vector<PortListing> rows;
    std::unordered_set<std::string> names; // folded: each name once, in linear time at any size
    for (PortListing &port : listedPorts)
        if (!AsciiText::Trimmed(port.name).empty() && names.insert(folded(port.name)).second)
            rows.push_back(std::move(port));
    // The set holds folded copies of its own, so it still answers after the ports were moved into
    // rows.
    if (!AsciiText::Trimmed(storedPort).empty() && !names.contains(folded(storedPort)))
        rows.push_back(PortListing{std::string(storedPort), {}, false});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PortListing &a, const PortListing &b) { return lessIgnoringCase(a.name, b.name); });
    return rows;
}

std::string DescriptionOf(const PortListing &row)
{
    if (row.present)
        return row.description;
    return row.description.empty() ? "not present" : row.description + ", not present";
}

std::string RowText(const PortListing &row)
{
    const std::string description = DescriptionOf(row);
    if (description.empty())
        return row.name;
    // The brackets belong to the search: for COM1, a description holding "(COM10)" must not count
    // as naming the port.
    if (description.find("(" + row.name + ")") != std::string::npos)
        return description;
    return row.name + " (" + description + ")";
}

int RowOf(const std::vector<PortListing> &rows, std::string_view name)
{
    if (name.empty())
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (AsciiText::EqualsIgnoringCase(rows[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::string NameShown(const std::vector<PortListing> &rows, std::string_view shown)
{
    const std::string_view text = AsciiText::Trimmed(shown);
    for (const PortListing &row : rows)
        if (row.name == text)
            return row.name;
    // Exact names were tried first. A row whose text is its bare name is skipped here, so a typed
    // "com1" comes back as typed and does not become "COM1".
    for (const PortListing &row : rows)
        if (const std::string rowText = RowText(row);
            rowText != row.name && AsciiText::EqualsIgnoringCase(rowText, text))
            return row.name;
    return std::string(text);
}

} // namespace PortRows

// m_rows is built from the two members before it, so the class must go on declaring m_lister and
// m_storedPort ahead of it.
PortChoices::PortChoices(PortLister lister, std::string storedPort)
    : m_lister(std::move(lister)), m_storedPort(std::move(storedPort)),
      m_rows(PortRows::Rows(m_lister(), m_storedPort))
{
}

std::string PortChoices::Reread(std::string_view shown)
{
    // Resolved before the rows change: once the adapter is back, "COM9 (not present)" may match no
    // new row and would be taken for a name.
    std::string name = NameShown(shown);
    try {
        m_rows = PortRows::Rows(m_lister(), m_storedPort);
    } catch (const EOrvane &) {
        // the list as it was last read
    }
    return name;
}
