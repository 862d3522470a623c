#pragma once

#include <QWidget>

#include "catalogviews.h"
#include "outlinedtext.h"

namespace tavrel {

// The native window the media engine draws the video into. While a folder is
// scanned it shows, in large outlined digits, how many files the scan has
// examined.
class VideoSurface : public QWidget, public VideoSurfaceView {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);

    // The counter shows only while the overlay is on; showing it starts a
    // new count at 0.
    void SetOverlayShown(bool shown);
    bool IsOverlayShown() const { return m_overlayShown; }
    // Painted with the next frame when it changed. The scan runs on a
    // thread of its own and reports at its own pace.
    void ShowScanCounter(int count) override;
    int ScanCounter() const { return m_scanCounter; }

signals:
    void doubleClicked();
    // The surface's X window was made anew: the engine must draw into the
    // new one.
    void nativeWindowChanged(WId window);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A press does nothing here: it must not reach the window and move it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    OverlayTextCache m_overlayText;
    bool m_overlayShown = false;
    int m_scanCounter = 0;
};

}  // namespace tavrel
