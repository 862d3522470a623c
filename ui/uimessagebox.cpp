#include "uimessagebox.h"

#include "languagetable.h"

namespace tavrel {

MessageBoxAnswer ShowUiMessageBox(QWidget* parent, StringId textId, StringId captionId,
                                  MessageBoxButtons buttons, MessageBoxIcon icon,
                                  QStringView argument) {
    QString text = LoadUiString(textId);
    // Only the first "%s" is filled, and the argument is not searched again,
    // so a "%s" inside a file name stays as it is.
    const qsizetype placeholder = text.indexOf(u"%s");
    if (placeholder >= 0) {
        text.replace(placeholder, 2, argument.toString());
    }
    return ShowMessageBox(parent, {text, LoadUiString(captionId), buttons, icon});
}

QString FormatUiString(StringId textId, std::initializer_list<int> counts, QStringView path) {
    QString text = LoadUiString(textId);
    qsizetype from = 0;
    for (const int count : counts) {
        const qsizetype placeholder = text.indexOf(u"%d", from);
        if (placeholder < 0) {
            break;
        }
        const QString number = QString::number(count);
        text.replace(placeholder, 2, number);
        from = placeholder + number.size();
    }
    const qsizetype placeholder = text.indexOf(u"%s", from);
    if (placeholder >= 0) {
        text.replace(placeholder, 2, path.toString());
    }
    return text;
}

void ShowUiFailureReport(QWidget* parent, StringId textId, int count, QStringView firstPath) {
    ShowMessageBox(
        parent, {FormatUiString(textId, {count}, firstPath), LoadUiString(StringId::WarningCaption),
                 MessageBoxButtons::Ok, MessageBoxIcon::Exclamation});
}

}  // namespace tavrel
