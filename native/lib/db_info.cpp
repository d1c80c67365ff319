/*
 * Turns a locale code and two base names into the folder, file name and relative path of a
 * database, and that result into JSON.
 */
#include "db_info.h"

#include "shell/command.h"

#include <QRegularExpression>

namespace tobrenn {

QJsonObject DbInfo::toJson() const {
    return {{QStringLiteral("subdir"), subdir},
            {QStringLiteral("lang"), lang},
            {QStringLiteral("dbname"), dbname},
            {QStringLiteral("dbpath"), dbpath},
            {QStringLiteral("is_common"), isCommon}};
}

DbInfo resolveDbInfo(const QString &initial, bool isCommon, const QString &appDbName,
                     const QString &commonDbName) {
    // Anchored on the whole text: a plain "$" would also accept a trailing line break.
    static const QRegularExpression localeCode(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2}-[A-Za-z]{2,4}")));
    // Checked for the common database too, where the code still supplies lang.
    if (!localeCode.match(initial).hasMatch())
        throw CommandError(
            QStringLiteral("Invalid format: %1 must be in the format 'AA-AA{BC}'").arg(initial));

    // The match above leaves exactly one hyphen. "pt-br" with appDbName "zefira" gives
    // "pt/zefira_br.db"; with isCommon and commonDbName "common" it gives "common/common.db", and
    // lang is "br" both times.
    const QString country = initial.section(u'-', 0, 0);
    const QString language = initial.section(u'-', 1);
    const QString subdir = isCommon ? QStringLiteral("common") : country;
    const QString dbname = isCommon ? commonDbName + QStringLiteral(".db")
                                    : appDbName + u'_' + language + QStringLiteral(".db");
    return {subdir, language, dbname, subdir + u'/' + dbname, isCommon};
}

}  // namespace tobrenn
