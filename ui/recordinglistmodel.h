#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <QAbstractTableModel>
#include <QIcon>

#include "catalogviews.h"
#include "stringids.h"

namespace tavrel {

class RecordingCatalog;

// What the run model and the recording model share: a table over the
// catalog's rows with titled columns, the lock picture at the start of each
// row and the current row as a role. The rows are the catalog's, read when
// a view asks; the catalog says when they change (CatalogRowsView).
class RecordingListModel : public QAbstractTableModel, public CatalogRowsView {
    Q_OBJECT

public:
    // True on every cell of the current row.
    static constexpr int CurrentRole = Qt::UserRole + 1;

    // The lock pictures of the rows, indexed by lock flags: none, event,
    // other, both. Null icons when the bitmap is missing.
    static std::array<QIcon, 4> LoadRowImages();

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a cell, as the view shows it.
    virtual QString CellText(int row, int column) const = 0;
    // The row of the current run or recording, -1 for none.
    virtual int CurrentRow() const = 0;

    // Every column's title again, in the current interface language.
    void ReloadColumnTitles();

    void RowsAboutToReset() override;
    void RowsReset() override;
    void CurrentChanged(bool bringIntoView) override;
    void CatalogGone() override;

signals:
    // The current row changed and the catalog asks for it to be shown.
    void currentRowToBeShown(int row);

protected:
    RecordingListModel(RecordingCatalog& catalog, std::span<const StringId> columnTitles,
                       QObject* parent);

    virtual std::uint32_t LockFlags(int row) const = 0;

    // Null once the catalog is gone; the models then have no rows.
    RecordingCatalog* m_catalog;

private:
    void RowChanged(int row);

    std::span<const StringId> m_columnTitles;
    std::array<QIcon, 4> m_rowImages;
    // The row last drawn as current, to be redrawn when another one is.
    int m_shownCurrentRow = -1;
};

}  // namespace tavrel
