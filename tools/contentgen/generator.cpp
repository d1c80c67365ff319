/*
 * Maps locale codes to paths below the output folder and has a temporary writer fill each
 * database, returning the paths. writeShipped() writes the common database first and then each
 * shipped locale in list order at the default corpus size.
 */
#include "generator.h"

#include "commondatabasewriter.h"
#include "core/db_info.h"
#include "languagedatabasewriter.h"

namespace tobrenn::contentgen {

QStringList Generator::shippedLocales() {
    return {QStringLiteral("fr-fr"), QStringLiteral("en-en"), QStringLiteral("es-es"),
            QStringLiteral("pt-pt")};
}

QString Generator::writeLanguage(const QString &localeCode, const CorpusSize &size) const {
    // The code becomes a folder and a file name: the program's own rule refuses any other shape.
    const DbInfo database = resolveDbInfo(localeCode, false, kAppDbName, kCommonDbName);
    // The path comes from the resolved database info and not from the raw code, so the code is
    // checked before anything is written.
    const QString path = m_outputDir + QLatin1Char('/') + database.dbpath;
    LanguageDatabaseWriter(database.lang, size, m_mediaBase).write(path);
    return path;
}

QString Generator::writeCommon() const {
    const QString path = m_outputDir + QLatin1Char('/') + commonDbPath(kCommonDbName);
    CommonDatabaseWriter(m_mediaBase).write(path);
    return path;
}

QStringList Generator::writeShipped() const {
    QStringList paths{writeCommon()};
    for (const QString &locale : shippedLocales())
        paths << writeLanguage(locale);
    return paths;
}

}  // namespace tobrenn::contentgen
