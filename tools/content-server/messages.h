#pragma once

#include <QJsonArray>
#include <QSet>
#include <QString>

#include <optional>

namespace tobrenn::contentserver {

struct MessageQuery {
    QSet<QString> langs;     // records whose `langue` is one of these
    QSet<QString> idsNotIn;  // ids written as text
    std::optional<QString> type;
    std::optional<bool> isActive;
    std::optional<quint64> perPage;
};

// The notification records of a content folder: its messages.json (a JSON list of records), or
// the built-in sample while that file is absent. Throws std::runtime_error for a file that is not
// a JSON list.
QJsonArray loadMessages(const QString &contentDir);

// Writes the built-in sample as the folder's messages.json, so that it can be edited, unless a
// file is already there. False when it could not be written.
bool writeSampleMessagesIfAbsent(const QString &contentDir);

// The records the query asks for, newest `updated_at` first, at most perPage of them.
QJsonArray selectMessages(const QJsonArray &messages, const MessageQuery &query);

}  // namespace tobrenn::contentserver
