/*
 * An editable combo box whose drop-down is a two-column tree, port name and description. m_choices
 * holds the port rows and m_rows is their copy for display, rebuilt as a whole by showRows.
 * Opening the list rereads the ports first and then puts the user's text back. PortName and
 * Description both work from the text in the box, so a typed port counts as much as a picked one.
 */
#include "PortBox.h"

#include "QtText.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The order must match the pair given to appendRow in showRows.
enum Column { NameColumn, DescriptionColumn };

} // namespace

TPortBox::TPortBox(PortLister lister, const QString &storedPort, QWidget *parent)
    : QComboBox(parent), m_choices(std::move(lister), QtText::ToUtf8(storedPort)), m_rows(new QStandardItemModel(this))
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

    showRows();
    setCurrentIndex(m_choices.StartRow()); // -1, an empty box, when there is no port
}

void TPortBox::showRows()
{
    m_rows->clear();
    for (const PortListing &row : m_choices.Rows()) {
        const QString description = QtText::ToQString(PortRows::DescriptionOf(row));
        auto *name = new QStandardItem(QtText::ToQString(row.name));
        auto *about = new QStandardItem(description);
        for (QStandardItem *item : {name, about}) {
            item->setEditable(false);
            item->setToolTip(description);
            if (!row.present)
                item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        }
        m_rows->appendRow({name, about});
    }
    // The list is as wide as its rows, however narrow the box.
    view()->setMinimumWidth(view()->sizeHintForColumn(NameColumn) + view()->sizeHintForColumn(DescriptionColumn)
                            + 2 * view()->frameWidth() + 24);
}

void TPortBox::Refresh()
{
    // The text is read before showRows, because clearing the model empties the edit line too.
    const std::string name = m_choices.Reread(QtText::ToUtf8(currentText()));
    showRows();
    // Filling an emptied combo box makes its first row current, so the index is set again, even
    // when it is -1.
    setCurrentIndex(PortRows::RowOf(m_choices.Rows(), name));
    // A typed name that is not listed has no row to supply its text, so it is written back here.
    setEditText(QtText::ToQString(name));
}

void TPortBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}

QString TPortBox::PortName() const
{
    return QtText::ToQString(m_choices.NameShown(QtText::ToUtf8(currentText())));
}

QString TPortBox::Description() const
{
    // A name without a row gets an empty description.
    const int row = PortRows::RowOf(m_choices.Rows(), m_choices.NameShown(QtText::ToUtf8(currentText())));
    return row < 0 ? QString() : QtText::ToQString(PortRows::DescriptionOf(m_choices.Rows()[std::size_t(row)]));
}
