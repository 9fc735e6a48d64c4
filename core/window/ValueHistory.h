#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The value box's list: each distinct text sent, as typed (letter case counts), in the order
// first sent; never reordered, never shortened. A set beside the list answers "already
// there?" at once, so a Send costs the same at 100,000 values as at ten.
class ValueHistory
{
public:
    explicit ValueHistory(std::vector<std::string> first);

    // True when the text is new and was put at the end.
    bool Add(const std::string &text);

    const std::vector<std::string> &Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    std::unordered_set<std::string> m_known;
};
