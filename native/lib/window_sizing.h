#pragma once

#include <QtGlobal>

class QScreen;
class QWidget;

namespace tobrenn {

// Size, minimum size and position of the main window, in physical pixels.
struct WindowPlacement {
    quint32 width = 0;
    quint32 height = 0;
    qint32 x = 0;
    qint32 y = 0;
};

// Nine tenths of the monitor, centred, counted from the desktop origin.
WindowPlacement placementForMonitor(double monitorWidth, double monitorHeight);

// Applies the placement for the primary screen; without one the window keeps its size.
void placeOnPrimaryScreen(QWidget &window, const QScreen *primary);

}  // namespace tobrenn
