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
        from = FillPlaceholders(text, u"%d", {QString::number(count)}, from);
    }
    FillPlaceholders(text, u"%s", {path}, from);
    return text;
}

void ShowUiFailureReport(QWidget* parent, StringId textId, int count, QStringView firstPath) {
    ShowMessageBox(
        parent, {FormatUiString(textId, {count}, firstPath), LoadUiString(StringId::WarningCaption),
                 MessageBoxButtons::Ok, MessageBoxIcon::Exclamation});
}

}  // namespace tavrel
