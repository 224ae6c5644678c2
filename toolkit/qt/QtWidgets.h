// The widgets the screen draws itself: a paint box's picture, a window's
// own canvas, and a memo. Their input reaches the models through
// QtInput.cpp like every other widget's.
#pragma once

#include "toolkit/qt/QtBinding.h"

namespace lw::screen {

// Widgets that go with their view stop showing their model at once.
class TDetachable {
public:
    void Detach() { detached_ = true; }
    bool Detached() const { return detached_; }

protected:
    // True for an event a detached widget must not act on.
    bool Drop(QEvent* e) const {
        if (!detached_ || e->type() == QEvent::Destroy || e->type() == QEvent::DeferredDelete) return false;
        return e->type() == QEvent::Paint || e->type() == QEvent::Resize || dynamic_cast<QInputEvent*>(e);
    }

private:
    bool detached_ = false;
};

// Shows the paint box's bitmap as it is; the box takes the widget's size.
// A paint asked for (Invalidate) or done (Repaint) since the last one shown
// is shown at the next round.
class TPaintBoxWidget : public QWidget, public TDetachable {
public:
    TPaintBoxWidget(TPaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(std::min(box.Width, 400), std::min(box.Height, 300));
    }
    QSize sizeHint() const override { return hint_; }
    void Sync() {
        if (Detached()) return;
        if (box_.NeedsPaint() || box_.Invalidations() != shown_) update();
    }
    bool event(QEvent* e) override { return Drop(e) ? true : QWidget::event(e); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (box_.Width != width() || box_.Height != height()) box_.SetBounds(box_.Left, box_.Top, width(), height());
        box_.Invalidate();
    }
    void paintEvent(QPaintEvent*) override {
        box_.GetImage(image_);
        shown_ = box_.Invalidations();
        QPainter p(this);
        if (image_.Empty()) return;
        QImage img(reinterpret_cast<const uchar*>(image_.Data().data()), image_.Width(), image_.Height(),
                   image_.Width() * 4, QImage::Format_RGBX8888);
        p.drawImage(0, 0, img);
    }

private:
    TPaintBox& box_;
    TBitmap image_;
    QSize hint_{box_.Width, box_.Height};
    int shown_ = -1;
};

// The window's own canvas: the picture the form's OnPaint draws. The
// widget's size is the form's client area (SetFrameExtent).
class TFormCanvasWidget : public QWidget, public TDetachable {
public:
    TFormCanvasWidget(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(120, 80);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setObjectName("lwFormCanvas");
    }
    QSize sizeHint() const override { return {std::max(120, form_.ClientWidth()), std::max(80, form_.ClientHeight())}; }
    void Sync() {
        if (Detached()) return;
        FitClient();
        if (form_.NeedsPaint() || form_.PaintCount() != shown_) update();
    }
    bool event(QEvent* e) override {
        if (Drop(e)) return true;
        const bool r = QWidget::event(e);
        // What the mouse and the keys did shows at once.
        if (dynamic_cast<QInputEvent*>(e)) update();
        return r;
    }

protected:
    // The form's client area is this widget: what the window has around it
    // (menu, tool and status bars) is the frame.
    void FitClient() {
        if (!isVisible()) return;
        const QWidget* top = window();
        form_.SetFrameExtent(top->width() - width(), top->height() - height());
    }
    void resizeEvent(QResizeEvent*) override {
        FitClient();
        form_.Invalidate();
    }
    void showEvent(QShowEvent*) override { FitClient(); }
    void paintEvent(QPaintEvent*) override {
        form_.GetPicture(image_);
        shown_ = form_.PaintCount();
        QPainter p(this);
        p.fillRect(rect(), QtColor(form_.Color));
        if (image_.Empty()) return;
        QImage img(reinterpret_cast<const uchar*>(image_.Data().data()), image_.Width(), image_.Height(),
                   image_.Width() * 4, QImage::Format_RGBX8888);
        p.drawImage(0, 0, img);
    }

private:
    TForm& form_;
    TBitmap image_;
    int shown_ = -1;
};

}  // namespace lw::screen
