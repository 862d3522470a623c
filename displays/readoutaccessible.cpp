#include "readoutaccessible.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QWidget>

namespace tavrel {

namespace {

// A read-out as a label: screen readers speak a label's text, so the value is
// its text as well as its value.
class ReadOutAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadOutAccessible(QWidget* widget, const ReadOutValue& readOut)
        : QAccessibleWidget(widget), m_readOut(readOut) {}

    QAccessible::Role role() const override { return m_readOut.AccessibleRole(); }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return m_readOut.AccessibleValue();
        }
        return QAccessibleWidget::text(type);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && role() == QAccessible::StaticText) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The text is read, never selected or edited.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    QString text(int startOffset, int endOffset) const override {
        const QString value = m_readOut.AccessibleValue();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, value.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, value.size());
        return value.mid(start, end - start);
    }
    int characterCount() const override {
        return static_cast<int>(m_readOut.AccessibleValue().size());
    }
    // The read-outs draw outlined glyphs of their own: the whole read-out
    // stands for each character.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    const ReadOutValue& m_readOut;
};

QAccessibleInterface* MakeReadOutAccessible(const QString& className, QObject* object) {
    // Qt asks for every object that takes the focus, the web view's inner
    // ones too, whose types cannot be looked into from here: ours only (each
    // read-out names its class with Q_OBJECT).
    if (!className.startsWith(QLatin1StringView("tavrel::"))) {
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* readOut = dynamic_cast<const ReadOutValue*>(object);
    if (widget == nullptr || readOut == nullptr) {
        return nullptr;
    }
    return new ReadOutAccessible(widget, *readOut);
}

}  // namespace

void InstallReadOutAccessibility() {
    QAccessible::installFactory(&MakeReadOutAccessible);
}

}  // namespace tavrel
