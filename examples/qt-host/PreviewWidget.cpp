#include "PreviewWidget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The library's virtual-key codes of the keys its boxes understand: the editing and arrow keys and
// the modifiers. Everything else a user types reaches the boxes as text.
int virtualKeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Shift:
        return 16;
    default:
        break;
    }
    // With Ctrl held a letter is a key (Ctrl+A selects every box); its code is the capital letter's.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return event->key();
    return 0;
}

// The largest rectangle of `aspect` centred in `client`, as the library places the video frame.
QRect videoFrame(QSize client, double aspect)
{
    const int cw = client.width(), ch = client.height();
    if (ch > 0 && static_cast<double>(cw) / ch > aspect) {
        const int w = static_cast<int>(ch * aspect);
        return QRect((cw - w) / 2, 0, w, ch);
    }
    const int h = static_cast<int>(cw / aspect);
    return QRect(0, (ch - h) / 2, cw, h);
}

// What the boxes take as typed characters: Tab and everything printable.
bool typeable(char16_t unit)
{
    return !((unit < 0x20 && unit != u'\t') || (unit >= 0x7F && unit < 0xA0));
}

} // namespace

PreviewWidget::PreviewWidget(QSize size, double aspect, const QImage& frame, QWidget* parent)
    : QWidget(parent), size_(size), aspect_(aspect), frame_(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The host window is the preview: widget pixels are the library's screen pixels.
    host_ = qvtxHostCreateWindow(0, 0, size.width(), size.height());
    pump_.setSingleShot(true);
    connect(&pump_, &QTimer::timeout, this, &PreviewWidget::service);
    showFrame();
}

PreviewWidget::~PreviewWidget()
{
    qvtxHostDestroyWindow(host_);
}

void PreviewWidget::service()
{
    qvtxHostPump(0);
    const uint64_t changes = qvtxHostScreenChanges();
    if (changes != presented_) {
        const int needed = qvtxHostCaptureWindow(host_, nullptr, 0);
        int client[4] = {};
        qvtxHostGetClientRect(host_, client);
        if (needed > 0 && needed == client[2] * client[3]) {
            // The screen is opaque: its 0xFFRRGGBB values are Qt's RGB32 pixels as they are.
            screen_ = QImage(client[2], client[3], QImage::Format_RGB32);
            qvtxHostCaptureWindow(host_, reinterpret_cast<uint32_t*>(screen_.bits()), needed);
        }
        presented_ = changes;
        update();
    }
    showCursor();
    // The library has no thread: its timers run when the host pumps, at the time it asks for.
    const int64_t due = qvtxHostNextTimerDue();
    if (due < 0)
        pump_.stop();
    else
        pump_.start(static_cast<int>(std::clamp<int64_t>(due - qvtxHostClockNow(), 0, 1000)));
}

void PreviewWidget::showFrame()
{
    QImage content(size(), QImage::Format_ARGB32);
    content.fill(Qt::black);
    const QRect video = videoFrame(size(), aspect_);
    QPainter painter(&content);
    if (frame_.isNull()) {
        painter.fillRect(video, QColor(80, 84, 92));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(video, frame_);
    }
    painter.end();
    qvtxHostSetContent(host_, reinterpret_cast<const uint32_t*>(content.constBits()), content.width(),
                       content.height());
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, screen_);
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    if (onScreen != placed_) {
        placed_ = onScreen;
        emit placed(onScreen);
    }
}

void PreviewWidget::resizeEvent(QResizeEvent*)
{
    // The host window takes the widget's size; the boxes follow it at the library's next timer.
    qvtxHostResizeWindow(host_, width(), height());
    showFrame();
    service();
}

void PreviewWidget::pointerTo(QPointF position)
{
    qvtxHostMouseMove(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pointerTo(event->position());
    qvtxHostMouseDown();
    service();
}

// Qt makes the second press of a double click a double-click event; the library tells double
// clicks apart itself, from two presses.
void PreviewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    pointerTo(event->position());
    service();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pointerTo(event->position());
    qvtxHostMouseUp();
    service();
}

void PreviewWidget::keyPressEvent(QKeyEvent* event)
{
    if (const int key = virtualKeyOf(event)) {
        // A held key repeats as presses alone, as the library's keyboard does.
        qvtxHostKeyDown(key);
        held_.insert(key);
    } else if (!(event->modifiers() & Qt::ControlModifier)) {
        typeText(event->text());
    }
    service();
}

void PreviewWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    // A letter let go after Ctrl no longer says it was a key: each held key is matched by its code.
    const int key = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z ? event->key() : virtualKeyOf(event);
    if (held_.remove(key)) {
        qvtxHostKeyUp(key);
        service();
    }
}

// Text an input method composed (accents, CJK) arrives here rather than as key presses.
void PreviewWidget::inputMethodEvent(QInputMethodEvent* event)
{
    typeText(event->commitString());
    service();
}

QVariant PreviewWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return true;
    return QWidget::inputMethodQuery(query);
}

void PreviewWidget::typeText(const QString& text)
{
    for (QChar unit : text)
        if (typeable(unit.unicode()))
            qvtxHostChar(unit.unicode());
}

// The keyboard went elsewhere: every key the boxes were told is held is let go.
void PreviewWidget::focusOutEvent(QFocusEvent* event)
{
    for (int key : std::as_const(held_))
        qvtxHostKeyUp(key);
    held_.clear();
    service();
    QWidget::focusOutEvent(event);
}

// Tab is a character in a box, not a way out of the preview.
bool PreviewWidget::focusNextPrevChild(bool)
{
    return false;
}

void PreviewWidget::showCursor()
{
    const int id = qvtxHostGetCursorId();
    if (id == cursorId_)
        return;
    cursorId_ = id;
    switch (id) {
    case 32646:
        setCursor(Qt::SizeAllCursor);
        break;
    case 32644:
        setCursor(Qt::SizeHorCursor);
        break;
    case 32645:
        setCursor(Qt::SizeVerCursor);
        break;
    case 32642:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 32643:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}
