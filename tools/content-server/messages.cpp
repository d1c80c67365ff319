/*
 * Finds, reads, filters and sorts the notification records of a content folder, with a built-in
 * resource as the stand-by. Nothing is cached: loadMessages reads its file again at each call, so
 * an edit shows in the next one, while selectMessages works only on the array it is handed. The
 * loader and the sample writer both take the path from messagesPath, so they agree on where the
 * file lies.
 */
#include "messages.h"

#include "local_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace tobrenn::contentserver {

namespace {

const QString kSamplePath = QStringLiteral(":/content-server/messages.json");

QString messagesPath(const QString &contentDir) {
    return QDir(contentDir).filePath(QStringLiteral("messages.json"));
}

// Ids arrive as numbers or as text; both name the same message.
QString idText(const QJsonValue &id) {
    return id.isString() ? id.toString() : QString::number(id.toInteger());
}

bool matches(const QJsonObject &record, const MessageQuery &query) {
    // An empty langs set contains no language, so a query without languages selects nothing.
    if (!query.langs.contains(record.value(QStringLiteral("langue")).toString()))
        return false;
    if (query.idsNotIn.contains(idText(record.value(QStringLiteral("id")))))
        return false;
    if (query.type && record.value(QStringLiteral("type")).toString() != *query.type)
        return false;
    // Going through QVariant lets true, 1 and "true" count alike; an absent field counts as
    // inactive.
    const bool isActive = record.value(QStringLiteral("is_active")).toVariant().toBool();
    return !query.isActive || isActive == *query.isActive;
}

}  // namespace

QJsonArray loadMessages(const QString &contentDir) {
    const QString path = QFile::exists(messagesPath(contentDir)) ? messagesPath(contentDir) : kSamplePath;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(readWholeFile(path), &parseError);
    if (!document.isArray())
        throw std::runtime_error(QStringLiteral("%1 is not a JSON list of messages: %2")
                                     .arg(path, parseError.errorString())
                                     .toStdString());
    return document.array();
}

bool writeSampleMessagesIfAbsent(const QString &contentDir) {
    const QString path = messagesPath(contentDir);
    if (QFile::exists(path))
        return true;
    // QSaveFile puts the new file in place only at commit, so a failed write leaves no partial
    // messages.json.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(readWholeFile(kSamplePath)) >= 0 && file.commit();
}

QJsonArray selectMessages(const QJsonArray &messages, const MessageQuery &query) {
    QList<QJsonObject> selected;
    for (const QJsonValue &message : messages) {
        if (matches(message.toObject(), query))
            selected.append(message.toObject());
    }
    // Timestamps compare as text, which needs one common ISO format; equal ones keep their input
    // order.
    std::stable_sort(selected.begin(), selected.end(), [](const auto &left, const auto &right) {
        return left.value(QStringLiteral("updated_at")).toString() >
               right.value(QStringLiteral("updated_at")).toString();
    });
    // The comparison is done in quint64 first, so a huge perPage never reaches the narrowing cast.
    if (query.perPage && *query.perPage < quint64(selected.size()))
        selected = selected.first(qsizetype(*query.perPage));
    QJsonArray data;
    for (const QJsonObject &record : selected)
        data.append(record);
    return data;
}

}  // namespace tobrenn::contentserver
