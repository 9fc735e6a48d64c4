#include "PortBox.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

enum Column { NameColumn, DescriptionColumn };

} // namespace

TPortBox::TPortBox(Lister lister, const QString &currentPort, QWidget *parent)
    : QComboBox(parent), m_lister(std::move(lister)), m_rows(new QStandardItemModel(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed /dev/pts/1 into a listed /dev/pts/10.
    setCompleter(nullptr);
    // By-id paths are long: the box keeps a sensible width and the list shows them whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);

    auto *view = new QTreeView(this);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setModel(m_rows);
    setView(view);
    setModelColumn(NameColumn);

    Refresh();
    setCurrentIndex(rowOf(currentPort)); // -1, an empty box, when there is no port
}

int TPortBox::rowOf(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->item(row, NameColumn)->text().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

void TPortBox::Refresh()
{
    const QString typed = currentText();
    m_rows->clear();
    for (const PortNames::PortChoice &choice : m_lister()) {
        auto *name = new QStandardItem(choice.name);
        auto *description = new QStandardItem(choice.description);
        for (QStandardItem *item : {name, description}) {
            item->setEditable(false);
            item->setToolTip(choice.description);
            if (!choice.present)
                item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        }
        m_rows->appendRow({name, description});
    }
    setCurrentIndex(rowOf(typed));
    setEditText(typed);
    // The list is as wide as its rows, however narrow the box.
    view()->setMinimumWidth(view()->sizeHintForColumn(NameColumn) + view()->sizeHintForColumn(DescriptionColumn)
                            + 2 * view()->frameWidth() + 24);
}

void TPortBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}

QString TPortBox::PortName() const
{
    return currentText().trimmed();
}

QString TPortBox::Description() const
{
    const int row = rowOf(PortName());
    return row < 0 ? QString() : m_rows->item(row, DescriptionColumn)->text();
}
