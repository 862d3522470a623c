#pragma once

#include <QPoint>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace tavrel::test {

// Where the tick box of a row is, as the list's style places it.
inline QPoint CheckBoxCentre(const QTreeWidget& list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(list.model()->index(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator |
                      QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = list.iconSize();
    option.text = list.topLevelItem(row)->text(0);
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

}  // namespace tavrel::test
