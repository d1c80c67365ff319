#pragma once

#include <QByteArrayView>

namespace tobrenn {

// What the web engine needs before the application object exists: the URL schemes of the
// program's pages (the embedded page, the media address, the documents printed to PDF), OpenGL
// contexts shared between views, and no sandbox under the root account, where Chromium refuses
// to sandbox its renderers.
void prepareWebEngine();

// Once the application object exists and before the first window: on a machine without a GPU,
// where OpenGL is emulated in software, the window's frames are drawn by Qt Quick's software
// renderer. Emulated OpenGL redraws and reads back the whole window for every frame of an
// animation; the software renderer redraws only what changed. A QT_QUICK_BACKEND the user set wins.
void chooseWindowRenderer();

// Whether an OpenGL renderer's name (GL_RENDERER) is a software emulation; an empty name (no
// OpenGL at all) is not: then Qt's own choice stands.
bool isSoftwareOpenGl(QByteArrayView renderer);

}  // namespace tobrenn
