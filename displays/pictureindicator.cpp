/*
 * Keeps a picture and a greyscale copy made when it is set, and paints one or the other stretched
 * over the widget according to the active flag. The two state texts give screen readers its value
 * and decide its role.
 */
#include "pictureindicator.h"

#include <QPainter>

#include "colormatrix.h"

namespace tavrel {

PictureIndicator::PictureIndicator(QWidget* parent) : QWidget(parent) {
    InstallReadOutAccessibility();
}

void PictureIndicator::SetImage(const QImage& picture) {
    m_image = picture;
    m_inactiveImage = ApplyColorMatrix(picture, kGreyscaleMatrix);
    update();
}

void PictureIndicator::SetActive(bool active) {
    m_active = active;
    update();
}

// No repaint here: the texts are only read by accessibility, never drawn.
void PictureIndicator::SetStateTexts(const QString& active, const QString& inactive) {
    m_activeText = active;
    m_inactiveText = inactive;
}

QString PictureIndicator::AccessibleValue() const {
    return m_active ? m_activeText : m_inactiveText;
}

// A graphic only when both texts are empty; setting either one makes it a label.
QAccessible::Role PictureIndicator::AccessibleRole() const {
    return m_activeText.isEmpty() && m_inactiveText.isEmpty() ? QAccessible::Graphic
                                                              : QAccessible::StaticText;
}

void PictureIndicator::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_active ? m_image : m_inactiveImage);
}

}  // namespace tavrel
