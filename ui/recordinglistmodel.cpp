/*
 * Builds the part the run and recording tables share. Column titles come from a fixed list of
 * string ids, while cells, lock flags and the current row come from the subclass. The row pictures
 * are cut once per model from one bitmap. The catalog drives updates through the CatalogRowsView
 * calls: a reset pair around row changes, CurrentChanged when the current item moves, and
 * CatalogGone when it goes away, after which the subclasses report no rows.
 */
#include "recordinglistmodel.h"

#include <QBitmap>
#include <QPixmap>

#include "languagetable.h"
#include "numberedresources.h"
#include "recordingcatalog.h"

namespace tavrel {

namespace {

// Width and height in pixels of one cell of the lock bitmap; cell n starts at x = n * 24, so index
// 2 is copied from x 48 to 72.
constexpr int kRowImageSize = 24;
constexpr QRgb kTransparentKey = qRgb(255, 0, 255);

}  // namespace

std::array<QIcon, 4> RecordingListModel::LoadRowImages() {
    QPixmap cells =
        QPixmap::fromImage(LoadBitmap(Bitmap::LockCells).convertToFormat(QImage::Format_ARGB32));
    std::array<QIcon, 4> images;
    if (cells.isNull()) {
        return images;
    }
    // Pixels of exactly the key colour become transparent, so the picture sits on the row's own
    // colour.
    cells.setMask(cells.createMaskFromColor(QColor(kTransparentKey), Qt::MaskInColor));
    for (int index = 0; index < static_cast<int>(images.size()); ++index) {
        images[index] = QIcon(cells.copy(index * kRowImageSize, 0, kRowImageSize, kRowImageSize));
    }
    return images;
}

RecordingListModel::RecordingListModel(RecordingCatalog& catalog,
                                       std::span<const StringId> columnTitles, QObject* parent)
    : QAbstractTableModel(parent),
      m_catalog(&catalog),
      m_columnTitles(columnTitles),
      m_rowImages(LoadRowImages()) {}

int RecordingListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columnTitles.size());
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return CellText(index.row(), index.column());
        case Qt::DecorationRole: {
            const std::uint32_t lockFlags = LockFlags(index.row());
            // Lock flags of 4 or more get no picture, and only column 0 ever has one.
            if (index.column() == 0 && lockFlags < m_rowImages.size()) {
                return m_rowImages[lockFlags];
            }
            return {};
        }
        case CurrentRole:
            return index.row() == CurrentRow();
        default:
            return {};
    }
}

QVariant RecordingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(m_columnTitles.size())) {
        return {};
    }
    return LoadUiString(m_columnTitles[section]);
}

Qt::ItemFlags RecordingListModel::flags(const QModelIndex& index) const {
    // Rows are only looked at and clicked: no drags or edits.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void RecordingListModel::ReloadColumnTitles() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RecordingListModel::RowsAboutToReset() {
    beginResetModel();
}

void RecordingListModel::RowsReset() {
    // Read before endResetModel so the next CurrentChanged compares against the row current after
    // the reset, not a row number from the old rows.
    m_shownCurrentRow = CurrentRow();
    endResetModel();
}

void RecordingListModel::CurrentChanged(bool bringIntoView) {
    const int current = CurrentRow();
    // Both the old and the new row are redrawn; RowChanged skips -1, so moving from no current row
    // to row 3 redraws only row 3.
    if (current != m_shownCurrentRow) {
        RowChanged(m_shownCurrentRow);
        m_shownCurrentRow = current;
        RowChanged(current);
    }
    if (bringIntoView && current >= 0) {
        emit currentRowToBeShown(current);
    }
}

void RecordingListModel::CatalogGone() {
    beginResetModel();
    m_catalog = nullptr;
    m_shownCurrentRow = -1;
    endResetModel();
}

void RecordingListModel::RowChanged(int row) {
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {CurrentRole});
    }
}

}  // namespace tavrel
