#include "photo_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>

namespace tobrenn::samplemedia {

namespace {

constexpr int kJpegQuality = 80;
constexpr int kGlows = 5;

// A digit is drawn in a cell one unit wide and two high; its seven segments are a (top), b, c
// (right, top to bottom), d (bottom), e, f (left, bottom to top) and g (middle), bit 0 being a.
constexpr quint8 kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr qreal kSegmentHalfWidth = 0.16;
constexpr qreal kSegmentGap = 0.05;
constexpr qreal kDigitAdvance = 1.5;
// The digits' height as a share of the picture's shorter side.
constexpr qreal kDigitsHeight = 0.4;

// A segment from one corner of the cell to another: a long hexagon with pointed ends.
QPolygonF segment(QPointF from, QPointF to) {
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    const QPointF start = from + along * kSegmentGap;
    const QPointF end = to - along * kSegmentGap;
    const qreal half = kSegmentHalfWidth;
    return QPolygonF{start, start + (along + across) * half, end + (across - along) * half,
                     end,   end - (along + across) * half,   start + (along - across) * half};
}

QPainterPath digitsPath(const QString &number) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < number.size(); ++i) {
        const qreal left = qreal(i) * kDigitAdvance;
        const QPointF corners[6] = {{left, 0},     {left + 1, 0}, {left + 1, 1},
                                    {left + 1, 2}, {left, 2},     {left, 1}};
        // Each segment's ends, as corners: a, b, c, d, e, f, g.
        const int ends[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {5, 2}};
        const quint8 lit = kDigitSegments[number[i].digitValue()];
        for (int s = 0; s < 7; ++s) {
            if (lit & (1 << s))
                path.addPolygon(segment(corners[ends[s][0]], corners[ends[s][1]]));
        }
    }
    return path;
}

QColor hsv(int hue, int saturation, int value, int alpha = 255) {
    return QColor::fromHsv(hue % 360, saturation, value, alpha);
}

// Places from the photo's id alone: the same picture on every run.
qreal share(int photo, int step, int salt) {
    return qreal((photo * salt + step * 61) % 100) / 100;
}

void paintBackground(QPainter &painter, QSize size, int photo) {
    const int hue = photo * 47 % 360;
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, hsv(hue, 90, 215));
    sky.setColorAt(1, hsv(hue + 50, 150, 110));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);

    const qreal shorter = std::min(size.width(), size.height());
    painter.setPen(Qt::NoPen);
    for (int step = 0; step < kGlows; ++step) {
        const QPointF centre(size.width() * share(photo, step, 37), size.height() * share(photo, step, 53));
        const qreal radius = shorter * (0.12 + 0.05 * ((photo + step * 7) % 5));
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, hsv(hue + 180, 40, 255, 90));
        glow.setColorAt(1, hsv(hue + 180, 40, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

void paintNumber(QPainter &painter, QSize size, int photo) {
    const QPainterPath digits = digitsPath(QString::number(photo));
    const qreal scale = kDigitsHeight * std::min(size.width(), size.height()) / 2;
    const QRectF bounds = digits.boundingRect();
    QTransform place;
    place.translate(size.width() / 2.0, size.height() / 2.0);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    const QRectF plate = place.mapRect(bounds.adjusted(-0.5, -0.4, 0.5, 0.4));
    painter.drawRoundedRect(plate, scale * 0.3, scale * 0.3);
    painter.setPen(QPen(QColor(20, 20, 30), scale * 0.03));
    painter.setBrush(Qt::white);
    painter.drawPath(place.map(digits));
}

}  // namespace

QSize photoSize(int photo) {
    switch (photo % 3) {
        case 1:
            return {1600, 900};
        case 2:
            return {800, 1200};
        default:
            return {1000, 1000};
    }
}

QByteArray photoJpeg(const MediaItem &item) {
    if (item.kind != MediaKind::Photo)
        throw std::invalid_argument("not a photo: " + relativePath(item).toStdString());
    const QSize size = photoSize(item.photo);
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBackground(painter, size, item.photo);
        paintNumber(painter, size, item.photo);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode " + relativePath(item).toStdString() + ": " +
                                 writer.errorString().toStdString());
    return jpeg;
}

}  // namespace tobrenn::samplemedia
