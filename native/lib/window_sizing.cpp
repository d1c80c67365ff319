/*
 * Sizes the main window to nine tenths of the primary screen and centres it. The arithmetic runs
 * in physical pixels, and the results are divided by the screen's pixel ratio just before they
 * reach the widget.
 */
#include "window_sizing.h"

#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

namespace tobrenn {
namespace {

quint32 saturatingU32(double value) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0; converting it
    // to an integer would be undefined.
    if (!(value > 0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return static_cast<quint32>(std::trunc(value));
}

// Half the space left over, in 64 bits so that the subtraction cannot wrap: 1920 and 1728 give 96.
qint32 centredOffset(double monitorExtent, quint32 windowExtent) {
    const qint64 offset = (static_cast<qint64>(monitorExtent) - static_cast<qint64>(windowExtent)) / 2;
    if (offset <= 0)
        return 0;
    return static_cast<qint32>(std::min<qint64>(offset, std::numeric_limits<qint32>::max()));
}

}  // namespace

WindowPlacement placementForMonitor(double monitorWidth, double monitorHeight) {
    WindowPlacement placement;
    placement.width = saturatingU32(monitorWidth * 0.9);
    placement.height = saturatingU32(monitorHeight * 0.9);
    placement.x = centredOffset(monitorWidth, placement.width);
    placement.y = centredOffset(monitorHeight, placement.height);
    return placement;
}

void placeOnPrimaryScreen(QWidget &window, const QScreen *primary) {
    if (!primary)
        return;
    // Qt positions widgets in device-independent pixels; the placement is physical.
    const double ratio = primary->devicePixelRatio();
    // With a ratio of 2, a geometry of 960x540 becomes 1920x1080; the placement 1728x972 at 96,54
    // is then applied as 864x486 at 48,27.
    const QSize monitor = primary->geometry().size() * ratio;
    const WindowPlacement placement = placementForMonitor(monitor.width(), monitor.height());
    const QSize size(qRound(placement.width / ratio), qRound(placement.height / ratio));
    window.resize(size);
    window.setMinimumSize(size);
    window.move(qRound(placement.x / ratio), qRound(placement.y / ratio));
}

}  // namespace tobrenn
