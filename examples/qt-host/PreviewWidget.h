// The video preview of a Qt host: a widget that shows the library's host window and forwards the
// real mouse and keyboard to it, as a video editor's preview would.
#pragma once

#include <QVTXTextCtrl.h>

#include <QImage>
#include <QSet>
#include <QTimer>
#include <QWidget>

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    // A preview of `size` pixels showing `frame` (null: a plain grey video) letterboxed into the
    // video frame of `aspect`.
    PreviewWidget(QSize size, double aspect, const QImage& frame, QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // The library's host window behind this widget: create the control over it.
    HWND host() const { return host_; }
    double aspect() const { return aspect_; }

    // Delivers what the library has waiting, shows the screen again when it changed and sets the
    // timer for the library's next timer. Call it after every call into the library.
    void service();

    QSize sizeHint() const override { return size_; }

signals:
    // The preview is shown at a new place or size on the screen, in screen pixels.
    void placed(QRect onScreen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showFrame();
    void pointerTo(QPointF position);
    void showCursor();
    void typeText(const QString& text);

    QSize size_;
    double aspect_;
    QImage frame_;
    HWND host_ = nullptr;
    QImage screen_;
    uint64_t presented_ = 0;
    QTimer pump_;
    int cursorId_ = -1;
    QRect placed_;
    // The virtual keys forwarded as held, so that each is let go once.
    QSet<int> held_;
};
