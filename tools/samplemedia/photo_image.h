#pragma once

#include "media_address.h"

#include <QByteArray>
#include <QSize>

namespace tobrenn::samplemedia {

// A photo's size in pixels, by its id: wide, tall or square in turn, so that a page of photos
// shows every shape.
QSize photoSize(int photo);

// The JPEG picture of a photo item: a calm gradient with soft circles and the photo's number in
// large digits. The digits are drawn as shapes rather than with a font, so that the picture needs
// no display and comes out the same on every machine.
QByteArray photoJpeg(const MediaItem &item);

}  // namespace tobrenn::samplemedia
