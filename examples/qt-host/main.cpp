// A Qt host of libQVTXTextCtrl: a video editor's preview with the library's caption boxes in it.
//
//   qt-host TEMPLATE [--frame PICTURE] [--size WxH] [--aspect R] [--export DIR]
#include "HostWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("A video preview with the caption boxes of a template."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("TEMPLATE"), QStringLiteral("the template file (JSON)"));
    const QCommandLineOption frame(QStringLiteral("frame"), QStringLiteral("picture shown as the video"),
                                   QStringLiteral("PICTURE"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("preview size (default 960x540)"),
                                  QStringLiteral("WxH"), QStringLiteral("960x540"));
    const QCommandLineOption aspect(QStringLiteral("aspect"), QStringLiteral("video aspect, width / height (16/9)"),
                                    QStringLiteral("R"), QStringLiteral("16/9"));
    const QCommandLineOption exportDir(QStringLiteral("export"), QStringLiteral("folder Export writes into (.)"),
                                       QStringLiteral("DIR"), QStringLiteral("."));
    options.addOptions({frame, size, aspect, exportDir});
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);

    const QStringList sides = options.value(size).split(QLatin1Char('x'));
    const QSize previewSize = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    const QStringList ratio = options.value(aspect).split(QLatin1Char('/'));
    const double videoAspect = ratio.size() == 2 ? ratio[0].toDouble() / ratio[1].toDouble() : ratio[0].toDouble();
    QImage picture;
    if (options.isSet(frame) && !picture.load(options.value(frame))) {
        std::fprintf(stderr, "qt-host: cannot read the picture %s\n", qPrintable(options.value(frame)));
        return 2;
    }
    if (previewSize.isEmpty() || !(videoAspect > 0)) {
        std::fprintf(stderr, "qt-host: --size takes WxH and --aspect a ratio above 0\n");
        return 2;
    }

    // The library's desktop is as large as the screen the preview is on.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    qvtxHostSetScreenSize(std::max(screen.width(), previewSize.width()), std::max(screen.height(), previewSize.height()));
    HostWindow window(options.positionalArguments().first(), previewSize, videoAspect, picture, options.value(exportDir));
    if (!window.ready()) {
        std::fprintf(stderr, "qt-host: %s\n", qPrintable(window.error()));
        return 1;
    }
    // The preview at its size, beside the panel (a window is otherwise made at most 2/3 of the screen).
    window.resize(window.sizeHint());
    window.show();
    return app.exec();
}
