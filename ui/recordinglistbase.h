#pragma once

#include <set>

#include <QColor>
#include <QTreeView>

namespace tavrel {

class RecordingListModel;

// What the run list and the recording list share: a report of text columns
// over a RecordingListModel, with a lock picture at the start of each row,
// grid lines, whole-row selection, the current row drawn in its own colours
// and the double click (or Enter) that asks for a row to be played. Each
// column is as wide as its widest text and title, unless the user has
// dragged its width.
class RecordingListBase : public QTreeView {
    Q_OBJECT

public:
    // The row colours on the viewer's dark window.
    static inline const QColor kBaseColor{36, 36, 38};
    static inline const QColor kTextColor{222, 222, 226};
    static inline const QColor kCurrentColor{196, 148, 44};
    static inline const QColor kCurrentTextColor{20, 20, 20};

    // Every column's title again, in the current interface language; rows
    // stay, and the columns the user has not sized fit the new titles.
    void ReloadColumnTitles();

protected:
    explicit RecordingListBase(QWidget* parent);

    // Report form, grid lines, whole-row selection, row pictures and the
    // model's columns; the list shows the model from then on.
    void ShowModel(RecordingListModel* model);

    // A double click on a row, or Enter on the current one.
    virtual void Activate(int row) = 0;

    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitColumns();
    int FittingWidth(int column) const;
    void ScrollToRow(int row);

    RecordingListModel* m_model = nullptr;
    // Columns whose width the user dragged: they keep it.
    std::set<int> m_userSizedColumns;
    bool m_fitting = false;
};

}  // namespace tavrel
