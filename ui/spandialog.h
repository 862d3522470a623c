#pragma once

#include <QDialog>
#include <QString>

class QSpinBox;

namespace tavrel {

// Asks how much of the run to take around a moment, for a clip or an
// evidence package: seconds before and after it, offered as given.
class SpanDialog : public QDialog {
    Q_OBJECT

public:
    struct Question {
        QString title;
        QString beforeLabel;
        QString afterLabel;
        int secondsBefore = 0;
        int secondsAfter = 0;
    };

    SpanDialog(QWidget* parent, const Question& question);

    int SecondsBefore() const;
    int SecondsAfter() const;

private:
    QSpinBox* m_before = nullptr;
    QSpinBox* m_after = nullptr;
};

}  // namespace tavrel
