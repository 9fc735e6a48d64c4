#pragma once

#include <QSet>
#include <QString>

class QComboBox;

// The value box's list: each distinct text sent, as typed, in the order first sent. A set
// beside the list answers "already there?" at once, so a Send costs the same at 100,000
// values as at ten (scanning the list cost 44 ms there).
class ValueHistory
{
public:
    // Takes the items the box holds now.
    explicit ValueHistory(QComboBox *box);

    void Add(const QString &text);

private:
    QComboBox *m_box;
    QSet<QString> m_texts;
};
