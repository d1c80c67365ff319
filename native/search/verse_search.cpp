#include "verse_search.h"

#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"
#include "verse_index.h"

#include <QJsonArray>
#include <QStringList>

namespace tobrenn {
namespace {

// The engine's default bound on a LIKE pattern; past it LIKE fails, and the plain statement must
// be the one that says so.
constexpr qsizetype kMaxLikePatternBytes = 50'000;
// Every trigram of a term narrows its candidates (those across words most, since they are the
// rarest), at a small cost each; past this many, evenly spread ones are enough.
constexpr qsizetype kMaxQueryTrigrams = 16;

const QString kHitColumns = QStringLiteral(
    "SELECT v.id, v.sermon_id, v.number, v.title, v.content, v.verse_links, s.is_active, s.number as "
    "sermon_number ");
const QString kHitIdColumn = QStringLiteral("SELECT v.id ");
const QString kPlainFrom = QStringLiteral("FROM verses v INNER JOIN sermons s ON v.sermon_id = s.id WHERE ");
const QString kHitConditions = QStringLiteral("s.is_active = 1 AND (v.title LIKE ? OR v.content LIKE ?)");

// The plain statement's hits in its order: the index only narrows the candidates, and the same
// conditions decide. Driven by the index in descending rowid, which it reads in that order, so the
// first rows come before the last candidate is read.
const QString kIndexedHitIds = kHitIdColumn +
                               QStringLiteral(
                                   "FROM %1.trigrams t CROSS JOIN verses v ON v.id = t.rowid INNER JOIN "
                                   "sermons s ON v.sermon_id = s.id WHERE t.trigrams MATCH ? AND ")
                                   .arg(QLatin1String(kVerseIndexSchema)) +
                               kHitConditions + QStringLiteral(" ORDER BY t.rowid DESC");
const QString kPlainHitIds =
    kHitIdColumn + kPlainFrom + kHitConditions + QStringLiteral(" ORDER BY v.id DESC");

QString quoted(QString trigram) {
    return u'"' + trigram.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The trigram at `start` in every case of its ASCII letters, the ones LIKE takes for it:
// ("moi" OR "Moi" OR "mOi" ... OR "MOI").
QString anyAsciiCase(const QList<uint> &points, qsizetype start) {
    QStringList cases{QString()};
    for (qsizetype at = start; at < start + 3; ++at) {
        const QString point =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + at), 1);
        const bool letter = point.size() == 1 && point[0].isLetter() && point[0].unicode() < 0x80;
        QStringList longer;
        for (const QString &head : std::as_const(cases)) {
            longer << head + (letter ? point.toLower() : point);
            if (letter)
                longer << head + point.toUpper();
        }
        cases = longer;
    }
    std::ranges::transform(cases, cases.begin(), quoted);
    return u'(' + cases.join(QStringLiteral(" OR ")) + u')';
}

}  // namespace

QString plainVerseSearchStatement() {
    return kHitColumns + kPlainFrom + kHitConditions + QStringLiteral(" ORDER BY v.id DESC");
}

std::unique_ptr<SqliteStatement> verseHitRows(const SqliteDatabase &plain, const QString &term,
                                              const QJsonArray &ids) {
    QStringList places(ids.size(), QStringLiteral("?"));
    auto statement = std::make_unique<SqliteStatement>(
        plain, kHitColumns + kPlainFrom + kHitConditions +
                   QStringLiteral(" AND v.id IN (%1) ORDER BY v.id DESC").arg(places.join(u',')));
    const QString pattern = u'%' + term + u'%';
    QJsonArray values{pattern, pattern};
    for (const QJsonValue &id : ids)
        values.append(id);
    statement->bindAll(values);
    return statement;
}

bool indexableTerm(const QString &term) {
    return term.toUcs4().size() >= 3 && !term.contains(u'%') && !term.contains(u'_') &&
           !term.contains(QChar(0)) && term.toUtf8().size() + 2 <= kMaxLikePatternBytes;
}

QString trigramQuery(const QString &term) {
    const QList<uint> points = term.toUcs4();
    const qsizetype count = points.size() - 2;  // trigrams in the term
    const qsizetype taken = std::min(count, kMaxQueryTrigrams);
    QStringList trigrams;
    for (qsizetype index = 0; index < taken; ++index)
        trigrams << anyAsciiCase(points, taken == 1 ? 0 : index * (count - 1) / (taken - 1));
    trigrams.removeDuplicates();
    return trigrams.join(QStringLiteral(" AND "));
}

VerseSearch::VerseSearch(QString databasePath, std::function<bool()> stop, VerseIndexRequest request)
    : m_databasePath(std::move(databasePath)),
      m_indexPath(verseIndexPath(m_databasePath)),
      m_stop(std::move(stop)),
      m_request(std::move(request)) {}

VerseSearch::~VerseSearch() = default;

PreparedVerseSearch VerseSearch::prepare(const SqliteDatabase &plain, const QString &term) {
    // The text as it is bound: a lone surrogate has become a replacement character.
    const QString bound = QString::fromUtf8(term.toUtf8());
    const QString pattern = u'%' + bound + u'%';
    std::shared_ptr<SqliteDatabase> indexed = indexableTerm(bound) ? freshIndex() : nullptr;
    PreparedVerseSearch search{
        .statement = std::make_unique<SqliteStatement>(indexed ? *indexed : plain,
                                                       indexed ? kIndexedHitIds : kPlainHitIds),
        .connection = indexed,
        .indexed = indexed != nullptr,
    };
    int position = 1;
    if (indexed)
        search.statement->bind(position++, trigramQuery(bound));
    search.statement->bind(position++, pattern);
    search.statement->bind(position, pattern);
    return search;
}

void VerseSearch::close() {
    m_indexed.reset();
}

std::shared_ptr<SqliteDatabase> VerseSearch::freshIndex() {
    const std::optional<DatabaseStamp> database = databaseStampOf(m_databasePath);
    if (!database)
        return nullptr;  // gone, or a file no index is built for
    const std::optional<FileStamp> index = fileStampOf(m_indexPath);
    const auto openedOnThese = [&] {
        return m_indexed && index && database->file.sameFile(m_database) && index->sameFile(m_index);
    };
    if (index && !openedOnThese()) {
        try {
            open();
        } catch (const SqliteError &) {
            close();  // unreadable: built again below
        }
    }
    if (openedOnThese() && verseIndexBuiltFrom(*m_indexed) == database)
        return m_indexed;
    if (m_request)
        m_request(m_databasePath);
    return nullptr;
}

void VerseSearch::open() {
    close();
    const std::optional<FileStamp> database = fileStampOf(m_databasePath);
    const std::optional<FileStamp> index = fileStampOf(m_indexPath);
    if (!database || !index)
        return;
    using Flag = SqliteDatabase::OpenFlag;
    SqliteDatabase connection = SqliteDatabase::open(m_databasePath, Flag::ReadOnly | Flag::NoMutex);
    connection.distrustSchema();
    attachVerseIndex(connection, m_indexPath);
    connection.stopWhen(m_stop);
    // Opened on the files stamped, not on others renamed over them meanwhile.
    const std::optional<FileStamp> databaseNow = fileStampOf(m_databasePath);
    const std::optional<FileStamp> indexNow = fileStampOf(m_indexPath);
    if (!databaseNow || !databaseNow->sameFile(*database) || !indexNow || !indexNow->sameFile(*index))
        return;
    m_indexed = std::make_shared<SqliteDatabase>(std::move(connection));
    m_database = *database;
    m_index = *index;
}

}  // namespace tobrenn
