#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "readoutaccessible.h"

namespace tavrel {

// A picture in colour or in greyscale, stretched over the widget: the GPS
// indicator (colour while the playing position has a valid fix) and the logo.
class PictureIndicator : public QWidget, public ReadOutValue {
    Q_OBJECT

public:
    explicit PictureIndicator(QWidget* parent = nullptr);

    void SetImage(const QImage& picture);
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

    // What the two states mean to a screen reader ("Yes" and "No" for the
    // GPS fix). Without them the picture tells nothing and is a graphic.
    void SetStateTexts(const QString& active, const QString& inactive);
    QString AccessibleValue() const override;
    QAccessible::Role AccessibleRole() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    // The picture in grey, made once rather than at every paint.
    QImage m_inactiveImage;
    bool m_active = false;
    QString m_activeText;
    QString m_inactiveText;
};

}  // namespace tavrel
