/*
 * Prepares process-wide web engine settings; it must run before the application object exists,
 * since Qt requires that for custom schemes and shared OpenGL contexts.
 */
#include "web_engine_setup.h"

#include "pdf/pdf_printer.h"
#include "shell/asset_scheme_handler.h"
#include "shell/media_scheme_handler.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tobrenn {

void prepareWebEngine() {
#ifdef Q_OS_UNIX
    // Chromium will not start as root with its sandbox on.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    AssetSchemeHandler::registerScheme();
    MediaSchemeHandler::registerScheme();
    PdfPrinter::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace tobrenn
