/*
 * Turns a locale code into the folder, file name and relative path of a content database, by
 * string work alone. resolveDbInfo first has isLocaleCode check the code and throws on a mismatch,
 * so its split at the hyphen can count on both parts being there.
 */
#include "db_info.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tobrenn {
namespace {

const QString kCommonSubdir = QStringLiteral("common");

QString fileName(const QString &stem) {
    return stem + QStringLiteral(".db");
}

}  // namespace

QJsonObject DbInfo::toJson() const {
    return {{QStringLiteral("subdir"), subdir},
            {QStringLiteral("lang"), lang},
            {QStringLiteral("dbname"), dbname},
            {QStringLiteral("dbpath"), dbpath},
            {QStringLiteral("is_common"), isCommon}};
}

bool isLocaleCode(const QString &code) {
    // Anchored on the whole text: a plain "$" would also accept a trailing line break.
    static const QRegularExpression localeCode(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2}-[A-Za-z]{2,4}")));
    return localeCode.match(code).hasMatch();
}

DbInfo resolveDbInfo(const QString &initial, bool isCommon, const QString &appDbName,
                     const QString &commonDbName) {
    if (!isLocaleCode(initial))
        throw std::invalid_argument(QStringLiteral("Invalid format: %1 must be in the format 'AA-AA{BC}'")
                                        .arg(initial)
                                        .toStdString());

    const QString country = initial.section(u'-', 0, 0);
    const QString language = initial.section(u'-', 1);
    const QString subdir = isCommon ? kCommonSubdir : country;
    // With the name "zefira", "fr-fr" gives "fr/zefira_fr.db". A common database leaves the
    // language out of its name, though lang still carries it.
    const QString dbname = fileName(isCommon ? commonDbName : appDbName + u'_' + language);
    return {subdir, language, dbname, subdir + u'/' + dbname, isCommon};
}

// Uses the same folder and suffix as resolveDbInfo, so both give one path for the common database.
QString commonDbPath(const QString &commonDbName) {
    return kCommonSubdir + u'/' + fileName(commonDbName);
}

}  // namespace tobrenn
