#pragma once

#include <QByteArray>

namespace tobrenn::contentgen {

// A PNG cover image: abstract artwork of gradients, glows, a geometric motif and layered hills,
// different for every variant and the same on every run.
QByteArray paintCover(int variant);

}  // namespace tobrenn::contentgen
