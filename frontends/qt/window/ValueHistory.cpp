/*
 * Mirrors the box's items in a set, filled at construction, so Add skips exact repeats.
 */
#include "ValueHistory.h"

#include <QComboBox>

ValueHistory::ValueHistory(QComboBox *box) : m_box(box)
{
    for (int i = 0; i < box->count(); ++i)
        m_texts.insert(box->itemText(i));
}

void ValueHistory::Add(const QString &text)
{
    if (m_texts.contains(text))
        return;
    m_texts.insert(text);
    m_box->addItem(text);
}
