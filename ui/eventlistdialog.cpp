#include "eventlistdialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "doubleclickstyle.h"
#include "languagetable.h"
#include "runeventmodel.h"

namespace tavrel {

EventListDialog::EventListDialog(RunEventModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("eventList"));
    setModal(false);
    m_statistics = new QLabel(this);
    m_statistics->setObjectName(QStringLiteral("runStatistics"));
    m_statistics->setWordWrap(true);
    m_statistics->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note = new QLabel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setStyle(new DoubleClickStyle(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setModel(&m_model);
    connect(m_list, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit eventChosen(index.row()); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &EventListDialog::FitColumns);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_statistics);
    layout->addWidget(m_note);
    layout->addWidget(m_list, 1);
    resize(760, 320);
    ReloadTexts();
    ShowReading();
}

void EventListDialog::ShowReading() {
    m_reading = true;
    m_statistics->clear();
    m_note->setText(LoadUiString(StringId::EventsBeingFound));
    m_note->show();
}

void EventListDialog::ShowStatistics(const QString& statistics) {
    m_reading = false;
    m_statistics->setText(statistics);
    m_note->setText(LoadUiString(StringId::NoEvents));
    m_note->setVisible(m_model.rowCount() == 0);
}

void EventListDialog::ReloadTexts() {
    setWindowTitle(LoadUiString(StringId::EventsItem));
    m_note->setText(LoadUiString(m_reading ? StringId::EventsBeingFound : StringId::NoEvents));
    FitColumns();
}

void EventListDialog::FitColumns() {
    for (int column = 0; column < m_model.columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
    }
}

}  // namespace tavrel
