#pragma once

#include <QJsonObject>
#include <QString>

namespace tobrenn {

// The names the content databases go by, in the program's data folder and on the content server:
// "<country>/zefira_<language>.db" and "common/common.db".
inline constexpr char kAppDbName[] = "zefira";
inline constexpr char kCommonDbName[] = "common";

// Where a content database lives under the application-data folder.
struct DbInfo {
    QString subdir;
    QString lang;
    QString dbname;
    QString dbpath;  // subdir + "/" + dbname, always with "/"
    bool isCommon = false;

    QJsonObject toJson() const;
    bool operator==(const DbInfo &) const = default;
};

// A locale code "<country>-<language>": two letters, a hyphen, two to four letters ("fr-fr",
// "cn-zh", "en-Latn"), and nothing else.
bool isLocaleCode(const QString &code);

// From a locale code such as "fr-fr"; letters are kept as typed. Touches no file. Throws
// std::invalid_argument when the code has another shape.
DbInfo resolveDbInfo(const QString &initial, bool isCommon, const QString &appDbName,
                     const QString &commonDbName);

// The common database's path, the same for every locale: "common/<commonDbName>.db".
QString commonDbPath(const QString &commonDbName);

}  // namespace tobrenn
