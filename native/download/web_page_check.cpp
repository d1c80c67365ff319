/*
 * Recognises an HTML page by its announced type or its first bytes.
 */
#include "web_page_check.h"

#include <QFile>

namespace tobrenn {

bool isWebPageType(const QString &contentType) {
    // Parameters are cut off first, so "text/html; charset=utf-8" matches too.
    return contentType.section(QLatin1Char(';'), 0, 0)
               .trimmed()
               .compare(QLatin1String("text/html"), Qt::CaseInsensitive) == 0;
}

bool beginsLikeWebPage(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray start = file.read(1024);
    // A UTF-8 byte order mark isn't white space, so trimmed() would leave it.
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed().left(9).toLower();
    return start.startsWith("<!doctype") || start.startsWith("<html");
}

}  // namespace tobrenn
