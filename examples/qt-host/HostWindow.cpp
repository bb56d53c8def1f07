#include "HostWindow.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The library's texts are UTF-16, as QString is: they cross without conversion. Lines are
// separated by CR LF in a box and by LF in a text field.
QString fromLibrary(const QVTX_WCHAR* text)
{
    return QString::fromUtf16(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString toLibrary(const QString& text)
{
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

const QVTX_WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const QVTX_WCHAR*>(text.utf16());
}

QJsonObject placeOf(const char* key, const char* name, QRect r)
{
    return QJsonObject{{key, name}, {"left", r.left()}, {"top", r.top()}, {"width", r.width()}, {"height", r.height()}};
}

} // namespace

HostWindow::HostWindow(const QString& templatePath, QSize previewSize, double aspect, const QImage& frame,
                       const QString& exportDir)
    : exportDir_(exportDir)
{
    setWindowTitle(QStringLiteral("qvtx Qt host - %1").arg(templatePath));
    preview_ = new PreviewWidget(previewSize, aspect, frame);
    ctrl_ = CreateTextWnd(preview_->host(), aspect, wide(templatePath), 1, 0);
    if (!ctrl_) {
        error_ = QStringLiteral("cannot create the control from %1 (qvtx check names what is wrong)").arg(templatePath);
        delete preview_;
        preview_ = nullptr;
        return;
    }
    // The mouse slot keeps the control's own handler, so that several selected boxes move together.
    TextWndSetChangeEventFun(ctrl_, &HostWindow::onChange, this);
    TextWndSetTextChangeEventFun(ctrl_, &HostWindow::onTextChange, this);
    TextWndSetFocusEventFun(ctrl_, &HostWindow::onFocus, this);
    TextWndKillFocusEventFun(ctrl_, &HostWindow::onKillFocus, this);

    area_ = new QLabel(tr("no text box"));
    text_ = new QPlainTextEdit;
    text_->setTabChangesFocus(true);
    fontSize_ = new QSpinBox;
    fontSize_->setRange(0, 999);
    fontSize_->setSpecialValueText(tr("fitted"));
    export_ = new QPushButton(tr("Export for 1920"));
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    form->addRow(tr("Area"), area_);
    form->addRow(tr("Text"), text_);
    form->addRow(tr("Font size"), fontSize_);
    form->addRow(export_);
    panel->setFixedWidth(280);

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(preview_, 1);
    row->addWidget(panel, 0, Qt::AlignTop);
    setCentralWidget(central);
    statusBar()->showMessage(tr("Click a box to select it, drag it, double-click it to edit."));

    connect(text_, &QPlainTextEdit::textChanged, this, &HostWindow::applyText);
    connect(fontSize_, &QSpinBox::valueChanged, this, &HostWindow::applyFontSize);
    connect(export_, &QPushButton::clicked, this, &HostWindow::exportArea);
    connect(preview_, &PreviewWidget::placed, this, &HostWindow::printPlaces);
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);

    // The panel starts on the first text area.
    for (int i = 0; i < TextWndGetWindowCount(ctrl_) && index_ < 0; ++i) {
        TextParam param;
        std::memset(&param, 0, sizeof param);
        if (TextWndGetTextParam(ctrl_, i, &param) && param.nType == 0)
            bind(i);
    }
    preview_->service();
}

HostWindow::~HostWindow()
{
    // The control goes before the preview's host window.
    if (ctrl_)
        DestoryTextWnd(ctrl_);
}

int HostWindow::onChange(int index, int kind, double left, double top, double right, double bottom, void* user)
{
    auto* self = static_cast<HostWindow*>(user);
    self->report(QJsonObject{{"event", "change"}, {"index", index}, {"kind", kind}, {"left", left}, {"top", top},
                             {"right", right}, {"bottom", bottom}},
                 tr("area %1 %2 to %3, %4 - %5, %6 of the frame")
                     .arg(index)
                     .arg(kind == 1 ? tr("moves") : tr("changed"))
                     .arg(left, 0, 'f', 3)
                     .arg(top, 0, 'f', 3)
                     .arg(right, 0, 'f', 3)
                     .arg(bottom, 0, 'f', 3));
    if (index != self->index_)
        self->bindLater(index);
    // Kind 1 asks before a move: 1 lets it happen.
    return 1;
}

int HostWindow::onTextChange(int index, const QVTX_WCHAR* text, void* user)
{
    auto* self = static_cast<HostWindow*>(user);
    // The text is valid only during the call.
    const QString now = fromLibrary(text);
    self->report(QJsonObject{{"event", "textChange"}, {"index", index}, {"text", toLibrary(now)}},
                 tr("area %1 typed: %2").arg(index).arg(now));
    self->bindLater(index);
    return 0;
}

int HostWindow::onFocus(int index, void* user)
{
    auto* self = static_cast<HostWindow*>(user);
    self->report(QJsonObject{{"event", "focus"}, {"index", index}}, tr("area %1 has the focus").arg(index));
    self->bindLater(index);
    return 0;
}

int HostWindow::onKillFocus(int index, void* user)
{
    static_cast<HostWindow*>(user)->report(QJsonObject{{"event", "killFocus"}, {"index", index}},
                                           tr("area %1 lost the focus").arg(index));
    return 0;
}

void HostWindow::bindLater(int index)
{
    QTimer::singleShot(0, this, [this, index] { bind(index); });
}

void HostWindow::bind(int index)
{
    TextParam param;
    std::memset(&param, 0, sizeof param);
    if (!TextWndGetTextParam(ctrl_, index, &param))
        return;
    const bool text = param.nType == 0;
    const bool same = index == index_;
    index_ = index;
    area_->setText(text ? tr("%1 (text)").arg(index) : tr("%1 (not a text)").arg(index));
    text_->setEnabled(text);
    fontSize_->setEnabled(text);
    if (!text)
        return;
    const QSignalBlocker quietText(text_), quietSize(fontSize_);
    // What the user is typing in the field stays as it is.
    if (!(same && text_->hasFocus()) && text_->toPlainText() != fromLibrary(param.szText))
        text_->setPlainText(fromLibrary(param.szText));
    if (!fontSize_->hasFocus())
        fontSize_->setValue(param.nFontSize);
}

void HostWindow::applyText()
{
    if (index_ < 0)
        return;
    const QString text = toLibrary(text_->toPlainText());
    const int result = TextWndUpdateText(ctrl_, index_, wide(text));
    report(QJsonObject{{"call", "TextWndUpdateText"}, {"index", index_}, {"result", result}, {"text", text}},
           result ? tr("area %1 has the new text").arg(index_) : tr("area %1 refused the text").arg(index_));
    preview_->service();
}

void HostWindow::applyFontSize(int size)
{
    if (index_ < 0)
        return;
    TextParam param;
    std::memset(&param, 0, sizeof param);
    if (!TextWndGetTextParam(ctrl_, index_, &param))
        return;
    param.nFontSize = size;
    const int result = TextWndUpdateTextParam(ctrl_, index_, &param);
    report(QJsonObject{{"call", "TextWndUpdateTextParam"}, {"index", index_}, {"result", result}, {"nFontSize", size}},
           result ? tr("area %1 at font size %2").arg(index_).arg(size) : tr("area %1 refused the size").arg(index_));
    preview_->service();
}

void HostWindow::exportArea()
{
    if (index_ < 0)
        return;
    const QString file = QDir(exportDir_).absoluteFilePath(QStringLiteral("area-%1.png").arg(index_));
    // A video area hands its video's path back in this buffer, which holds 1024 units.
    QVTX_WCHAR path[1024] = {};
    const QString::size_type length = std::min<QString::size_type>(file.size(), 1023);
    std::memcpy(path, file.utf16(), static_cast<std::size_t>(length) * sizeof(QVTX_WCHAR));
    const int result = TextWndSaveImage2(ctrl_, index_, path, 1920, 1080);
    const QString written = QString::fromUtf16(path);
    const bool video = written != file;
    report(QJsonObject{{"export", index_}, {"result", result}, {video ? "video" : "file", written}},
           !result  ? tr("area %1 could not be exported to %2").arg(index_).arg(file)
           : video ? tr("area %1 is the video %2").arg(index_).arg(written)
                   : tr("area %1 exported to %2").arg(index_).arg(written));
    preview_->service();
}

// One JSON line on stdout, and the status line.
void HostWindow::report(const QJsonObject& line, const QString& status)
{
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    statusBar()->showMessage(status);
}

// Where the preview and the panel's controls are on the screen, for a script that drives the host.
void HostWindow::printPlaces()
{
    auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (const QJsonObject& line : {placeOf("preview", "host", onScreen(preview_)), placeOf("widget", "text", onScreen(text_)),
                                    placeOf("widget", "fontSize", onScreen(fontSize_)),
                                    placeOf("widget", "export", onScreen(export_))}) {
        std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}
