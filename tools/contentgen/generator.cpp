#include "generator.h"

#include "commondatabasewriter.h"
#include "languagedatabasewriter.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tobrenn::contentgen {

QStringList Generator::shippedLocales() {
    return {QStringLiteral("fr-fr"), QStringLiteral("en-en"), QStringLiteral("es-es"),
            QStringLiteral("pt-pt")};
}

bool Generator::isLocaleCode(const QString &code) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2}-[A-Za-z]{2,4}$"));
    return pattern.match(code).hasMatch();
}

QString Generator::writeLanguage(const QString &localeCode, const CorpusSize &size) const {
    // The code becomes a folder and a file name: nothing but the strict pattern gets that far.
    if (!isLocaleCode(localeCode))
        throw std::invalid_argument("not a locale code (like fr-fr or cn-zh): " + localeCode.toStdString());
    const QString folder = localeCode.section(QLatin1Char('-'), 0, 0);
    const QString language = localeCode.section(QLatin1Char('-'), 1, 1);
    const QString path = QStringLiteral("%1/%2/zefira_%3.db").arg(m_outputDir, folder, language);
    LanguageDatabaseWriter(language, size).write(path);
    return path;
}

QString Generator::writeCommon() const {
    const QString path = m_outputDir + QStringLiteral("/common/common.db");
    CommonDatabaseWriter().write(path);
    return path;
}

QStringList Generator::writeShipped() const {
    QStringList paths{writeCommon()};
    for (const QString &locale : shippedLocales())
        paths << writeLanguage(locale);
    return paths;
}

}  // namespace tobrenn::contentgen
