/*
 * Builds a dialog asking for seconds before and after a moment, with one spin box for each, seeded
 * and labelled from the Question. OK and Cancel close it through accept and reject, and the
 * getters return whatever the boxes then hold.
 */
#include "spandialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "languagetable.h"
#include "stringids.h"

namespace tavrel {

namespace {

// An hour each way: longer spans are what joining the whole run is for.
constexpr int kMaxSeconds = 3600;

QSpinBox* SecondsBox(QWidget* parent, int value) {
    auto* box = new QSpinBox(parent);
    // The range is set before the value, so a seed such as 5000 is clamped to 3600, and a negative
    // seed becomes 0.
    box->setRange(0, kMaxSeconds);
    box->setValue(value);
    return box;
}

}  // namespace

SpanDialog::SpanDialog(QWidget* parent, const Question& question) : QDialog(parent) {
    setWindowTitle(question.title);
    m_before = SecondsBox(this, question.secondsBefore);
    m_before->setObjectName(QStringLiteral("secondsBefore"));
    m_after = SecondsBox(this, question.secondsAfter);
    m_after->setObjectName(QStringLiteral("secondsAfter"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button texts come from the interface language table.
    buttons->button(QDialogButtonBox::Ok)->setText(LoadUiString(StringId::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadUiString(StringId::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Passing the dialog installs the form as its layout.
    auto* form = new QFormLayout(this);
    form->addRow(question.beforeLabel, m_before);
    form->addRow(question.afterLabel, m_after);
    form->addRow(buttons);
}

int SpanDialog::SecondsBefore() const {
    return m_before->value();
}

int SpanDialog::SecondsAfter() const {
    return m_after->value();
}

}  // namespace tavrel
