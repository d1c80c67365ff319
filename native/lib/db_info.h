#pragma once

#include <QJsonObject>
#include <QString>

namespace tobrenn {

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

// From a locale code "<country>-<language>" such as "fr-fr"; letters are kept as typed. Touches no
// file. Throws CommandError when the code has another shape.
DbInfo resolveDbInfo(const QString &initial, bool isCommon, const QString &appDbName,
                     const QString &commonDbName);

}  // namespace tobrenn
