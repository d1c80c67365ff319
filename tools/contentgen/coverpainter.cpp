/*
 * Paints a small landscape from a variant number and returns it as PNG bytes. paintCover() seeds
 * one Random from the variant, draws a base hue and passes both through the layers from back to
 * front: sky, glows, one of three motifs, hills. The layers share that one random stream, so a new
 * draw in an early layer also changes the later ones. Colours are offsets from the base hue, which
 * keeps a picture's palette together.
 */
#include "coverpainter.h"

#include "random.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

constexpr quint64 kCoverSeed = 0xC0FE12A7B00C5EEDULL;
constexpr int kWidth = 480;
constexpr int kHeight = 270;

QColor hsv(int hue, int saturation, int value, int alpha = 255) {
    // Qt takes hues from 0 to 359, while callers add and subtract offsets. For -10 the remainder
    // is -10, adding 360 gives 350, and the second remainder leaves it; 400 becomes 40.
    return QColor::fromHsv(((hue % 360) + 360) % 360, saturation, value, alpha);
}

void paintSky(QPainter &painter, Random &random, int hue) {
    QLinearGradient sky(random.below(kWidth), 0, random.below(kWidth), kHeight);
    sky.setColorAt(0, hsv(hue, random.between(90, 170), random.between(70, 130)));
    sky.setColorAt(1, hsv(hue + random.between(40, 110), random.between(120, 200), random.between(190, 250)));
    painter.fillRect(0, 0, kWidth, kHeight, sky);
}

void paintGlows(QPainter &painter, Random &random, int hue) {
    painter.setPen(Qt::NoPen);
    for (int count = random.between(3, 6); count > 0; --count) {
        const QPointF centre(random.below(kWidth), random.below(kHeight));
        const qreal radius = random.between(30, 140);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, hsv(hue + random.between(-30, 30), 60, 255, random.between(90, 170)));
        // Fully transparent at the radius, so the ellipse drawn below shows no edge.
        glow.setColorAt(1, hsv(hue, 60, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

void paintRings(QPainter &painter, Random &random, int hue) {
    // The largest ring has a radius of 96, so with these limits the rings stay inside the left and
    // right edges; the top may cut them off.
    const QPointF centre(random.between(120, 360), random.between(60, 160));
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 6; ++ring) {
        painter.setPen(QPen(hsv(hue + 180, 40, 255, 150 - ring * 18), 2.5));
        painter.drawEllipse(centre, ring * 16.0, ring * 16.0);
    }
}

void paintDiamonds(QPainter &painter, Random &random, int hue) {
    const qreal size = random.between(14, 24);
    const qreal y = random.between(50, 120);
    painter.setPen(QPen(hsv(hue + 150, 50, 255, 200), 1.5));
    for (int i = 0; i < 9; ++i) {
        // The fifth diamond (i = 4) sits at the centre. At size 24 the first is centred at 240 -
        // 211.2 = 28.8 and reaches left to 4.8, so the row of nine just fits the width.
        const qreal x = kWidth / 2.0 + (i - 4) * (size * 2.2);
        painter.setBrush(hsv(hue + 150 + i * 8, 80, 250, 60 + (i % 3) * 40));
        painter.drawPolygon(QPolygonF{{x, y - size}, {x + size, y}, {x, y + size}, {x - size, y}});
    }
}

void paintWaves(QPainter &painter, Random &random, int hue) {
    const qreal amplitude = random.between(6, 16);
    const qreal wavelength = random.between(60, 140);
    painter.setBrush(Qt::NoBrush);
    for (int line = 0; line < 5; ++line) {
        QPainterPath wave;
        const qreal base = 40 + line * 14;
        // The step divides the width exactly, so the line ends on the right edge. Another step
        // could stop short of it.
        for (int x = 0; x <= kWidth; x += 6) {
            const qreal y = base + amplitude * std::sin((x + line * 17) * 2 * std::numbers::pi / wavelength);
            x == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
        }
        painter.setPen(QPen(hsv(hue + 200, 30, 255, 170 - line * 25), 2));
        painter.drawPath(wave);
    }
}

void paintHills(QPainter &painter, Random &random, int hue) {
    painter.setPen(Qt::NoPen);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill(QPointF(0, kHeight));
        // Each nearer layer starts lower and is darker, and covers part of the one behind. The
        // lowest base is 230 and the height at most 40, so a ridge never drops below the bottom
        // edge at 270.
        const qreal base = 170 + layer * 30;
        const qreal height = random.between(15, 40);
        const qreal phase = random.below(360);
        const qreal span = random.between(110, 190);
        for (int x = 0; x <= kWidth; x += 8)
            hill.lineTo(x, base - height * std::sin((x + phase) * std::numbers::pi / span));
        hill.lineTo(kWidth, kHeight);
        hill.closeSubpath();
        painter.setBrush(hsv(hue + 20 * layer, 90 + 30 * layer, 120 - 30 * layer));
        painter.drawPath(hill);
    }
}

}  // namespace

QByteArray paintCover(int variant) {
    Random random(Random::seedFor(kCoverSeed, quint64(variant)));
    const int hue = random.below(360);

    // A new QImage has undefined pixels; paintSky() must come first because it fills the whole
    // area.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSky(painter, random, hue);
        paintGlows(painter, random, hue);
        // Neighbouring variants get different motifs: 1 gives diamonds, 2 waves, 3 rings.
        switch (variant % 3) {
            case 0:
                paintRings(painter, random, hue);
                break;
            case 1:
                paintDiamonds(painter, random, hue);
                break;
            default:
                paintWaves(painter, random, hue);
                break;
        }
        paintHills(painter, random, hue);
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode a cover image");
    return png;
}

}  // namespace tobrenn::contentgen
