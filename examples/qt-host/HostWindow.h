// The Qt host's window: the video preview with the library's boxes, a panel bound to the box the
// user works on (its text and font size, an Export button), and a status line with what the host
// hears from the library. Each callback and each call is also printed on stdout as one JSON line.
#pragma once

#include "PreviewWidget.h"

#include <QMainWindow>

class QJsonObject;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(const QString& templatePath, QSize previewSize, double aspect, const QImage& frame,
               const QString& exportDir);
    ~HostWindow() override;

    // Whether the control was created; when not, `error()` says why.
    bool ready() const { return ctrl_ != nullptr; }
    QString error() const { return error_; }

private:
    static int onChange(int index, int kind, double left, double top, double right, double bottom, void* user);
    static int onTextChange(int index, const QVTX_WCHAR* text, void* user);
    static int onFocus(int index, void* user);
    static int onKillFocus(int index, void* user);

    // Binds the panel to area `index`: its text and font size, from TextWndGetTextParam.
    void bind(int index);
    // Callbacks run inside the library's calls: what calls the library again waits for them to end.
    void bindLater(int index);
    void applyText();
    void applyFontSize(int size);
    void exportArea();
    void report(const QJsonObject& line, const QString& status);
    void printPlaces();

    PreviewWidget* preview_ = nullptr;
    SubtitleCtrl* ctrl_ = nullptr;
    QString error_;
    QString exportDir_;
    int index_ = -1;
    QLabel* area_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QPushButton* export_ = nullptr;
};
