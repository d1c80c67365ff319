#pragma once

#include <QJsonArray>
#include <QSet>
#include <QString>

namespace tobrenn::contentserver {

// The release records {langue, updated_at} of the asked codes, in the table's order, read from
// langue_last_updateds of a common database. Throws SqliteError (a std::runtime_error) with
// SQLite's message.
QJsonArray readReleases(const QString &commonDbPath, const QSet<QString> &codes);

}  // namespace tobrenn::contentserver
