#pragma once

#include "search/verse_search.h"
#include "support/command_call.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tobrenn::test {

// What one verse search answered: every row, in order, and whether the index served it; or the
// rejection of the open or of a pull.
struct SearchAnswer {
    std::optional<bool> indexed;  // nothing for the plain statement opened by the page's road
    QJsonArray rows;
    QString error;
};

// Pulls every chunk of an open stream, a few hundred rows at a time as the page does.
inline void pullAll(const QList<Command> &sql, const QString &stream, SearchAnswer &answer) {
    for (;;) {
        const CallResult chunk =
            call(commandNamed(sql, QStringLiteral("stream_next")), {{"stream", stream}, {"rows", 500}});
        if (!chunk.ok) {
            answer.error = chunk.error();
            return;
        }
        for (const QJsonValue &row : chunk.value[QLatin1String("rows")].toArray())
            answer.rows.append(row);
        if (chunk.value[QLatin1String("done")].toBool())
            return;
    }
}

// Appends the rows of the hits of `term` whose ids `ids` holds, asked for by id a batch at a time
// as the page does; stops at the first rejection.
inline void addHitRows(const QList<Command> &sql, const QString &db, const QString &term,
                       const QJsonArray &ids, SearchAnswer &answer, qsizetype batch = 37) {
    for (qsizetype from = 0; from < ids.size() && answer.error.isEmpty(); from += batch) {
        QJsonArray asked;
        for (qsizetype at = from; at < std::min(from + batch, ids.size()); ++at)
            asked.append(ids[at]);
        const CallResult rows = call(commandNamed(sql, QStringLiteral("search_verses_rows")),
                                     {{"db", db}, {"term", term}, {"ids", asked}});
        if (!rows.ok)
            answer.error = rows.error();
        for (const QJsonValue &row : rows.value.toArray())
            answer.rows.append(row);
    }
}

// The search of the sql facility's own commands, as the page makes it: the hits' ids from the
// stream, then their rows by id.
inline SearchAnswer searchVerses(const QList<Command> &sql, const QString &db, const QString &term) {
    const QString stream = QStringLiteral("search");
    const CallResult opened = call(commandNamed(sql, QStringLiteral("search_verses_open")),
                                   {{"db", db}, {"term", term}, {"stream", stream}});
    SearchAnswer answer;
    if (!opened.ok) {
        answer.error = opened.error();
        return answer;
    }
    answer.indexed = opened.value[QLatin1String("indexed")].toBool();
    SearchAnswer ids;
    pullAll(sql, stream, ids);
    answer.error = ids.error;
    addHitRows(sql, db, term, ids.rows, answer);
    return answer;
}

// The plain statement, as the page used to open it: the reference the indexed search must equal.
inline SearchAnswer plainSearch(const QList<Command> &sql, const QString &db, const QString &term) {
    const QString stream = QStringLiteral("plain");
    const QString pattern = u'%' + term + u'%';
    const CallResult opened =
        call(commandNamed(sql, QStringLiteral("stream_open")), {{"db", db},
                                                                {"query", plainVerseSearchStatement()},
                                                                {"values", QJsonArray{pattern, pattern}},
                                                                {"stream", stream}});
    SearchAnswer answer;
    if (!opened.ok) {
        answer.error = opened.error();
        return answer;
    }
    pullAll(sql, stream, answer);
    return answer;
}

// Where two answers part, or empty when they are the same row for row.
inline QString firstDifference(const SearchAnswer &ours, const SearchAnswer &reference) {
    if (ours.error != reference.error)
        return QStringLiteral("errors `%1` and `%2`").arg(ours.error, reference.error);
    for (qsizetype at = 0; at < std::min(ours.rows.size(), reference.rows.size()); ++at)
        if (ours.rows[at] != reference.rows[at])
            return QStringLiteral("row %1: id %2 and id %3")
                .arg(at)
                .arg(ours.rows[at][QLatin1String("id")].toInteger())
                .arg(reference.rows[at][QLatin1String("id")].toInteger());
    if (ours.rows.size() != reference.rows.size())
        return QStringLiteral("%1 rows and %2 rows").arg(ours.rows.size()).arg(reference.rows.size());
    return {};
}

}  // namespace tobrenn::test
