#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tobrenn::samplemedia {

// A one-page A4 PDF: the title in large type, then one line of text per entry, in the standard
// Helvetica font (Latin-1 text; other characters become "?"). The same text gives the same bytes.
QByteArray textPdf(const QString &title, const QStringList &lines);

}  // namespace tobrenn::samplemedia
