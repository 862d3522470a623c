#pragma once

#include <QDialog>

class QSpinBox;

namespace tavrel {

// Asks how much of the run a clip takes around the time playing: seconds
// before and after it, 60 and 30 unless the user says otherwise.
class ClipDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDefaultSecondsBefore = 60;
    static constexpr int kDefaultSecondsAfter = 30;

    explicit ClipDialog(QWidget* parent);

    int SecondsBefore() const;
    int SecondsAfter() const;

private:
    QSpinBox* m_before = nullptr;
    QSpinBox* m_after = nullptr;
};

}  // namespace tavrel
