/*
 * Shows a recording catalog through a model the list creates as its child, and forwards each row
 * activation as a signal.
 */
#include "recordinglist.h"

#include "recordingmodel.h"

namespace tavrel {

RecordingList::RecordingList(QWidget* parent) : RecordingListBase(parent) {}

void RecordingList::SetUp(RecordingCatalog& catalog) {
    m_model = new RecordingModel(catalog, this);
    ShowModel(m_model);
}

void RecordingList::Activate(int row) {
    emit recordingActivated(row);
}

}  // namespace tavrel
