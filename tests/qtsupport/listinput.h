#pragma once

#include <QAbstractItemView>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

namespace tavrel::test {

inline int RowCount(const QAbstractItemView& list) {
    return list.model()->rowCount();
}

inline QString CellText(const QAbstractItemView& list, int row, int column) {
    return list.model()->index(row, column).data().toString();
}

inline bool IsTicked(const QAbstractItemView& list, int row) {
    return list.model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() ==
           Qt::Checked;
}

inline QRect RowRect(const QAbstractItemView& list, int row) {
    return list.visualRect(list.model()->index(row, 0));
}

// A double click as the desktop delivers one: a click, then the second press
// as a double click and its release. (QTest's double click alone lacks the
// first click, which a view needs to know the row pressed.)
inline void DoubleClickAt(QAbstractItemView& list, QPoint point,
                          Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list.viewport(), button, {}, point);
    QTest::mouseDClick(list.viewport(), button, {}, point);
}

inline void DoubleClickRow(QAbstractItemView& list, int row) {
    DoubleClickAt(list, RowRect(list, row).center());
}

// How the list's style lays a cell out to draw it.
inline QStyleOptionViewItem CellOption(const QAbstractItemView& list, int row, int column) {
    const QModelIndex index = list.model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.font = list.font();
    option.fontMetrics = list.fontMetrics();
    option.rect = list.visualRect(index);
    option.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::CheckStateRole).isValid()) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    }
    if (index.data(Qt::DecorationRole).isValid()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    option.decorationSize = list.iconSize();
    option.text = index.data().toString();
    return option;
}

// Where the tick box of a row is, as the list's style places it.
inline QPoint CheckBoxCentre(const QAbstractItemView& list, int row) {
    const QStyleOptionViewItem option = CellOption(list, row, 0);
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

// The cells whose text the style would cut short ("FILE000..."), as "row,column:
// text", with the width of their columns as they are now, wherever the list
// is scrolled.
inline QStringList ElidedCells(const QTreeView& list) {
    QStringList elided;
    QStyle* style = list.style();
    for (int row = 0; row < RowCount(list); ++row) {
        for (int column = 0; column < list.model()->columnCount(); ++column) {
            QStyleOptionViewItem option = CellOption(list, row, column);
            option.rect.setWidth(list.columnWidth(column));
            // The style keeps a margin on either side of the text.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &list) + 1;
            const int room =
                style->subElementRect(QStyle::SE_ItemViewItemText, &option, &list).width() -
                2 * margin;
            if (option.fontMetrics.horizontalAdvance(option.text) > room) {
                elided << QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(option.text);
            }
        }
    }
    return elided;
}

}  // namespace tavrel::test
