#pragma once

#include <initializer_list>

#include <QString>
#include <QStringView>

#include "messagebox.h"
#include "stringids.h"

class QWidget;

namespace tavrel {

// A message box whose text and caption are string ids of the interface
// language; the argument takes the place of the text's "%s".
MessageBoxAnswer ShowUiMessageBox(QWidget* parent, StringId textId, StringId captionId,
                                  MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                  MessageBoxIcon icon = MessageBoxIcon::None,
                                  QStringView argument = {});

// The string of the interface language with its "%d"s taken, in order, by
// the counts and its first "%s" by the path. What is put in is not searched
// again: a "%d" or "%s" in a file name stays as it is.
QString FormatUiString(StringId textId, std::initializer_list<int> counts, QStringView path = {});

// A warning that `count` files or folders failed: the text's "%d" takes the
// count and its first "%s" the path of the first of them.
void ShowUiFailureReport(QWidget* parent, StringId textId, int count, QStringView firstPath);

}  // namespace tavrel
