#include "window_renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>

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
