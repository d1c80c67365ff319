#include "web_engine_setup.h"

#include "pdf/pdf_printer.h"
#include "shell/asset_scheme_handler.h"
#include "shell/media_scheme_handler.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tobrenn {
namespace {

// The renderer's name, or nothing when no OpenGL context can be made current.
QByteArray openGlRenderer() {
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    QByteArray renderer(reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    return renderer;
}

}  // namespace

void prepareWebEngine() {
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    AssetSchemeHandler::registerScheme();
    MediaSchemeHandler::registerScheme();
    PdfPrinter::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool isSoftwareOpenGl(QByteArrayView renderer) {
    // Mesa's emulations, and the one Windows offers without a display driver.
    static constexpr std::array kSoftware{"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                          "Microsoft Basic Render Driver"};
    return std::ranges::any_of(kSoftware, [renderer](const char *name) {
        return QByteArrayView(renderer).contains(QByteArrayView(name));
    });
}

void chooseWindowRenderer() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    if (isSoftwareOpenGl(openGlRenderer()))
        qputenv("QT_QUICK_BACKEND", "software");
}

}  // namespace tobrenn
