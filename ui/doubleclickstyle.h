#pragma once

#include <QProxyStyle>

namespace tavrel {

// A row of a list plays or jumps on a double click or Enter, whatever the
// desktop's habit: a single click only makes it the selected one.
class DoubleClickStyle : public QProxyStyle {
public:
    explicit DoubleClickStyle(QObject* owner) { setParent(owner); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ItemView_ActivateItemOnSingleClick) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace tavrel
