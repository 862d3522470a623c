#pragma once

#include <QAccessible>
#include <QString>

namespace tavrel {

// A read-out that tells assistive technologies what it shows. Its name and
// description are the widget's accessible name and description; this adds
// the value.
class ReadOutValue {
public:
    virtual ~ReadOutValue() = default;
    // The value as the read-out shows it, with its unit; empty while it
    // shows nothing.
    virtual QString AccessibleValue() const = 0;
    // A read-out with a value is a label; a picture that tells nothing
    // (the logo) is a graphic.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::StaticText; }
};

// Makes every widget that is a ReadOutValue known to Qt's accessibility, and
// through it to AT-SPI: a label whose text is the value. Each read-out calls
// it when it is made; installing twice is harmless.
void InstallReadOutAccessibility();

}  // namespace tavrel
