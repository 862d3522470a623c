#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tavrel::test {

// Runs action once a modal widget of type Modal is open (a menu or a dialog
// that the code under test runs in an event loop of its own).
template <typename Modal>
void WhenShown(std::function<void(Modal&)> action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* open = QApplication::activePopupWidget() != nullptr
                            ? QApplication::activePopupWidget()
                            : QApplication::activeModalWidget();
        if (auto* modal = qobject_cast<Modal*>(open)) {
            poll->stop();
            poll->deleteLater();
            action(*modal);
        }
    });
    poll->start(50);
}

}  // namespace tavrel::test
