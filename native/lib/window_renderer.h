#pragma once

#include <QByteArrayView>

namespace tobrenn {

// Once the application object exists and before the first window: on a machine without a GPU,
// where OpenGL is emulated in software, the window's frames are drawn by Qt Quick's software
// renderer. Emulated OpenGL redraws and reads back the whole window for every frame of an
// animation; the software renderer redraws only what changed. A QT_QUICK_BACKEND the user set wins.
// Its own library: the bare window of the start-up bench makes the same choice.
void chooseWindowRenderer();

// Whether an OpenGL renderer's name (GL_RENDERER) is a software emulation; an empty name (no
// OpenGL at all) is not: then Qt's own choice stands.
bool isSoftwareOpenGl(QByteArrayView renderer);

}  // namespace tobrenn
