/*
 * Ties the run list to a RunModel it creates and owns, passes row activation on as a signal, and
 * lets Space toggle a run's tick through the model.
 */
#include "runlist.h"

#include <QKeyEvent>

#include "runmodel.h"

namespace tavrel {

RunList::RunList(QWidget* parent) : RecordingListBase(parent) {}

void RunList::SetUp(RecordingCatalog& catalog) {
    // The list is the model's parent, so the model lives as long as the list.
    m_model = new RunModel(catalog, this);
    ShowModel(m_model);
}

void RunList::Activate(int row) {
    emit runActivated(row);
}

void RunList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier ||
        !current.isValid()) {
        RecordingListBase::keyPressEvent(event);
        return;
    }
    // Accepted so the key is not handled further; the tick is read and written on column 0, where
    // RunModel keeps it.
    event->accept();
    const QModelIndex tick = current.siblingAtColumn(0);
    const bool ticked = tick.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    model()->setData(tick, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace tavrel
