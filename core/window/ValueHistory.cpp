/*
 * Lists each text once: the set's insert decides, for the starting texts as well.
 */
#include "ValueHistory.h"

ValueHistory::ValueHistory(std::vector<std::string> first)
{
    for (std::string &text : first)
        Add(text);
}

bool ValueHistory::Add(const std::string &text)
{
    if (!m_known.insert(text).second)
        return false;
    m_items.push_back(text);
    return true;
}
