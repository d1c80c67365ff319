// The verse index on a large corpus: the indexed search checked against the plain statement over a
// few hundred terms drawn from the corpus's words, then timed through the SQL facility's commands
// against the sqlite3 tool running the plain statement on the same file, in pairs.
//
//   search_bench <language database>    writes its rows to $BENCH_ROWS when set
#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_statement.h"
#include "search/verse_index.h"
#include "search/verse_search.h"
#include "shell/facilities/sql_facility.h"
#include "support/command_call.h"
#include "support/path_scopes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>

namespace tobrenn {
namespace {

// An odd number, so that median returns a time that was measured: of 7 sorted values it takes the
// one at index 3.
constexpr int kPairedRuns = 7;
// Also the LIMIT given to the sqlite3 tool, so that both sides stop at the same number of hits.
// The figures' names and baseline text in run spell out 200 by hand and must change with it.
constexpr qint64 kFirstRows = 200;
constexpr qint64 kLaterRows = 20'000;  // ids, as the page pulls them
constexpr qsizetype kFirstBatch = 40;  // the rows of the first hits, as the page asks for them
constexpr double kFirstHitsGoalMs = 20;
// The goal text "3 x sqlite3" in run is written by hand and must follow this value, as "under 20
// ms" must follow the one above.
constexpr double kAllHitsGoalRatio = 3;
// Must stay among the terms of differentialTerms: run looks its hits up by key.
const QString kAbsentWord = QStringLiteral("xylophone");

QTextStream out(stdout);

// Takes the list by value, so sorting leaves the caller's order alone. The list must hold at least
// one value. With four values the result is the mean of those at index 1 and 2.
double median(QList<double> values) {
    std::ranges::sort(values);
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Nearest rank, without interpolation: 30 values give ceil(28.5) - 1 = 28, and 10 values give
// ceil(9.5) - 1 = 9, the largest. The list must not be empty, since the upper bound of the clamp
// would then be -1.
double percentile95(QList<double> values) {
    std::ranges::sort(values);
    return values[std::clamp<qsizetype>(qsizetype(std::ceil(0.95 * values.size())) - 1, 0,
                                        values.size() - 1)];
}

// Divides nanoseconds, so fractions of a millisecond are kept.
double elapsedMs(const QElapsedTimer &clock) {
    return clock.nsecsElapsed() / 1e6;
}

const QRegularExpression &markup() {
    // Compiled once and shared by the callers. A "<" with no ">" after it is not matched and stays
    // in the text.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return tag;
}

// Two words side by side, maybe with a comma between.
const QRegularExpression &wordPair() {
    // Without the Unicode option \w and \b would know only ASCII letters, and a word such as "été"
    // would be broken up.
    static const QRegularExpression words(QStringLiteral("\\b\\w{3,},? \\w{3,}\\b"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return words;
}

// How many verses hold each word (letters only, at least three), case kept.
std::map<QString, int> wordCounts(const SqliteDatabase &database) {
    // A sorted map, so the words come in the same order on each run over the same corpus;
    // differentialTerms picks its samples by that order.
    std::map<QString, int> counts;
    const QRegularExpression word(QStringLiteral("\\w{3,}"), QRegularExpression::UseUnicodePropertiesOption);
    SqliteStatement verses(database, QStringLiteral("SELECT content FROM verses"));
    while (verses.step()) {
        // The set makes a word repeated within one verse count once, so the totals are verses and
        // not occurrences.
        QSet<QString> seen;
        for (const auto &match : word.globalMatch(verses.value(0).toString().remove(markup())))
            seen.insert(match.captured());
        for (const QString &found : seen)
            ++counts[found];
    }
    return counts;
}

// Every word, a handful of each in capitals, in lower case and cut to three letters, and two-word
// phrases from the first verses; with markup, accents, wildcards and query syntax besides.
QStringList differentialTerms(const SqliteDatabase &database, const std::map<QString, int> &words) {
    QStringList terms;
    int index = 0;
    for (const auto &[word, count] : words) {
        terms << word;
        // Taken for the words at index 0, 4, 8 and so on: "Lumière" adds "LUMIÈRE" and "lum",
        // which test letter case and matches inside a longer word.
        if (index % 4 == 0)
            terms << word.toUpper() << word.left(3).toLower();
        ++index;
    }
    // Two words side by side in the text, markup left out.
    const QRegularExpression pair(QStringLiteral("\\b\\w{3,},? \\w{3,}\\b"),
                                  QRegularExpression::UseUnicodePropertiesOption);
    // Ordered by id, so the same hundred verses are read each time. Each gives at most one phrase,
    // its first match, and a verse without a pair gives none.
    SqliteStatement verses(database, QStringLiteral("SELECT content FROM verses ORDER BY id LIMIT 100"));
    while (verses.step())
        if (const auto found = wordPair().match(verses.value(0).toString().remove(markup()));
            found.hasMatch())
            terms << found.captured();
    terms << QStringList{"<i>",    "</b> ", "em>",  "i>La",     "é",         "É",   "ÉTÉ",
                         "été",    "e",     "(",    "%",        "_",         "m_i", "a%e",
                         "\"la\"", "mois*", "NEAR", "la OR le", kAbsentWord, "ab"};
    // A shortened or lower-cased word is often a word of the corpus already; left in twice, it
    // would be compared and timed twice.
    terms.removeDuplicates();
    return terms;
}

// The first column of every row of a statement, the hits' ids, as the host writes them.
QByteArray idsOf(SqliteStatement &statement) {
    QByteArray json;
    statement.appendJsonRows(json, -1, std::numeric_limits<qsizetype>::max(), JsonRowShape::FirstValue);
    return json;
}

// The result of compareAnswers. Besides the check itself, run uses the hits to choose the rare
// term and to fill in the notes.
struct Differential {
    qsizetype terms = 0;
    qsizetype indexed = 0;
    // Holds a term whose ids differ, and also one that was searched by another route than
    // indexableTerm calls for.
    QStringList different;
    std::map<QString, qint64> hits;  // by term
};

// Prepares both searches for a term on the one connection, so they read the same database through
// the same settings.
Differential compareAnswers(const QString &path, const QStringList &terms) {
    using Flag = SqliteDatabase::OpenFlag;
    SqliteDatabase plain = SqliteDatabase::open(path, Flag::ReadWrite | Flag::NoMutex);
    plain.confine([] { return false; });
    VerseSearch search(path, [] { return false; }, {});
    Differential result;
    for (const QString &term : terms) {
        PreparedVerseSearch ours = search.prepare(plain, term);
        SqliteStatement reference(plain, plainVerseSearchStatement());
        // The term goes in as it stands, with nothing escaped: "m_i" becomes "%m_i%". The
        // statement takes the same pattern for both of its parameters.
        reference.bind(1, u'%' + term + u'%');
        reference.bind(2, u'%' + term + u'%');
        ++result.terms;
        result.indexed += ours.indexed ? 1 : 0;
        const QByteArray answer = idsOf(*ours.statement);
        // Checking the route as well keeps a search that quietly fell back to the plain statement
        // from passing just because its hits agree. The ids are compared as text, so their order
        // counts too.
        if (ours.indexed != indexableTerm(term) || answer != idsOf(reference))
            result.different << term;
        // Counts the ids by their commas: "[4,9,12]" has two, so three hits. The empty array has
        // none either and would count as one, hence its own case.
        result.hits[term] = answer == "[]" ? 0 : answer.count(',') + 1;
    }
    return result;
}

// The facility the program runs, on the database's folder. Answers are taken as the text the
// host wrote; reading them is the page's work, not the host's.
class Host {
public:
    explicit Host(const QString &path)
        : m_db(QStringLiteral("sqlite:") + path),
          m_facility(test::scopeOver(QFileInfo(path).absolutePath())),
          m_commands(m_facility.commands()) {
        // Sent from the constructor's body, when the members that send uses are built. A failed
        // load throws, so no Host exists without its database loaded.
        send("load", {{"db", m_db}});
    }

    // From the call that opens the search to the answer that holds the rows of its first hits:
    // their ids, then the rows of the first batch.
    double firstRowsMs(const QString &term, bool *indexed = nullptr) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray opened = open(term);
        // The ids are parsed while the clock runs, because the next call cannot be made without
        // them.
        const QJsonArray ids =
            QJsonDocument::fromJson(send("stream_next", {{"stream", kStream}, {"rows", kFirstRows}}))
                .object()[QLatin1String("rows")]
                .toArray();
        // With fewer than 40 ids, mid takes those there are; with no hits the call is still made,
        // with an empty list.
        send("search_verses_rows",
             {{"db", m_db},
              {"term", term},
              {"ids", QJsonArray::fromVariantList(ids.toVariantList().mid(0, kFirstBatch))}});
        // Read before the stream is closed, so that closing is not part of the figure.
        const double ms = elapsedMs(clock);
        // The next search opens a stream under the same name, and this one may still have hits
        // left after its first 200.
        send("stream_close", {{"stream", kStream}});
        if (indexed)
            *indexed = opened.contains("true");
        return ms;
    }

    // To the answer that holds its last ids, pulled as the page pulls them.
    double allRowsMs(const QString &term) {
        QElapsedTimer clock;
        clock.start();
        open(term);
        // The loop has no body, as its condition makes the call: it asks for 200 rows once, then
        // 20,000 at a time. It depends on "done" being the last field in the answer's text.
        for (qint64 asked = kFirstRows;
             !send("stream_next", {{"stream", kStream}, {"rows", asked}}).endsWith("\"done\":true}");
             asked = kLaterRows) {
        }
        return elapsedMs(clock);
    }

private:
    static constexpr char kStream[] = "bench";

    // Makes a command's callback into a plain return value: it waits until the responder has
    // stored an answer, and throws if there is none or if the command reports failure.
    QByteArray send(const char *name, const QJsonObject &args) {
        // Shared with the responder, so an answer that comes after the wait has ended still has
        // somewhere valid to go.
        const auto answer = std::make_shared<std::optional<std::pair<bool, QByteArray>>>();
        test::commandNamed(m_commands, QString::fromLatin1(name))
            .handler(args, Responder([answer](bool ok, const QByteArray &json) {
                         *answer = std::pair{ok, json};
                     }));
        test::waitUntil([&] { return answer->has_value(); });
        if (!*answer || !(*answer)->first)
            throw std::runtime_error(std::string(name) +
                                     " failed: " + (*answer ? (*answer)->second.toStdString() : "no answer"));
        return (*answer)->second;
    }
    QByteArray open(const QString &term) {
        return send("search_verses_open", {{"db", m_db}, {"term", term}, {"stream", kStream}});
    }

    // The order of these members matters: m_commands is filled from m_facility, so the facility
    // must be declared, and thus built, before it.
    const QString m_db;
    SqlFacility m_facility;
    const QList<Command> m_commands;
};

// The plain statement in the sqlite3 tool, by its own timer, rows written to /dev/null.
double sqliteToolMs(const QString &path, const QString &term, bool firstRowsOnly) {
    QString pattern = u'%' + term + u'%';
    // Doubles the quotes for the SQL literal in the script: "%l'eau%" becomes "%l''eau%".
    pattern.replace(u'\'', QStringLiteral("''"));
    // One arg call with all three strings fills the places in a single pass. In a chain of calls,
    // the pattern for the term "2", "%2%", would itself be taken for a place to fill.
    const QString script =
        QStringLiteral(".output /dev/null\n.timer on\n.param set ?1 '%1'\n.param set ?2 '%1'\n%2%3;\n")
            .arg(pattern, plainVerseSearchStatement(),
                 firstRowsOnly ? QStringLiteral(" LIMIT %1").arg(kFirstRows) : QString());
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path});
    tool.write(script.toUtf8());
    // The end of input is what makes the tool exit; with the channel open it would wait for more
    // until the time limit below.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(120'000) || tool.exitCode() != 0)
        throw std::runtime_error("sqlite3 failed: " + tool.readAllStandardError().toStdString());
    // The tool's own timer covers the statement alone, so starting the process is not held against
    // it.
    const QRegularExpressionMatch timer = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)"))
                                              .match(QString::fromUtf8(tool.readAllStandardOutput()));
    if (!timer.hasMatch())
        throw std::runtime_error("sqlite3 printed no time");
    // The tool prints seconds: 0.012 becomes 12 ms.
    return timer.captured(1).toDouble() * 1000;
}

// Builds one figure. Without a baseline its name is null, and without a limit so are the goal and
// "met", so a missing value cannot be read as a measured 0. A figure equal to its limit meets it.
QJsonObject row(const QString &figure, const QString &unit, double ours, std::optional<double> baseline,
                const QString &baselineName, std::optional<double> limit, const QString &goal,
                const QString &note) {
    const auto orNull = [](std::optional<double> value) { return value ? QJsonValue(*value) : QJsonValue(); };
    return {
        {"bench", "search"},
        {"figure", figure},
        {"unit", unit},
        {"ours", ours},
        {"baseline", orNull(baseline)},
        {"baselineName", baseline ? QJsonValue(baselineName) : QJsonValue()},
        {"limit", orNull(limit)},
        {"goal", limit ? QJsonValue(goal) : QJsonValue()},
        {"met", limit ? QJsonValue(ours <= *limit) : QJsonValue()},
        {"note", note},
    };
}

void print(const QJsonObject &figure) {
    out << QStringLiteral("%1: %2 %3")
               .arg(figure["figure"].toString())
               .arg(figure["ours"].toDouble(), 0, 'f', 2)
               .arg(figure["unit"].toString());
    if (!figure["baseline"].isNull())
        out << QStringLiteral(" (%1: %2)")
                   .arg(figure["baselineName"].toString())
                   .arg(figure["baseline"].toDouble(), 0, 'f', 2);
    if (!figure["limit"].isNull())
        out << QStringLiteral(" goal %1: %2")
                   .arg(figure["goal"].toString(), figure["met"].toBool() ? "met" : "NOT met");
    // Flushes, so each figure shows as soon as it is measured.
    out << Qt::endl;
}

int run(const QString &path) {
    // Checked before the index builds, as the tool is first run only after them and the comparison
    // of the terms.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        std::fputs("the sqlite3 tool is needed\n", stderr);
        return 2;
    }
    QJsonArray rows;
    // Prints at once and keeps the figure for the file, so the figures before a failure are still
    // seen.
    const auto add = [&rows](const QJsonObject &figure) {
        print(figure);
        rows.append(figure);
    };
    const QString index = verseIndexPath(path);

    // Built at full speed here; the program builds at idle priority.
    QList<double> builds;
    for (int run = 0; run < 3; ++run) {
        // Each build starts with no index file. The one left by the third build serves the
        // searches below.
        QFile::remove(index);
        QElapsedTimer clock;
        clock.start();
        if (buildVerseIndex(path) != VerseIndexBuild::Built)
            throw std::runtime_error("the index was not built");
        builds << elapsedMs(clock);
    }
    using Flag = SqliteDatabase::OpenFlag;
    const SqliteDatabase reader = SqliteDatabase::open(path, Flag::ReadOnly);
    qint64 verses = 0;
    {
        SqliteStatement count(reader, QStringLiteral("SELECT count(*) FROM verses"));
        count.step();
        verses = count.integer(0).value_or(0);
    }
    // Sizes are in units of 1,000,000 bytes.
    const QString corpusNote =
        QStringLiteral("%1 verses, %2 MB").arg(verses).arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
    add(row("index build", "ms", median(builds), {}, {}, {}, {}, "median of 3, " + corpusNote));
    add(row("index size", "MB", QFileInfo(index).size() / 1e6, QFileInfo(path).size() / 1e6, "the database",
            {}, {}, corpusNote));

    const std::map<QString, int> words = wordCounts(reader);
    const QStringList terms = differentialTerms(reader, words);
    const Differential differential = compareAnswers(path, terms);
    // With a limit of 0, a single differing term misses the goal; the note names up to five of
    // them.
    add(row("terms whose hits differ from the plain statement", "terms", differential.different.size(), {},
            {}, 0, "none",
            QStringLiteral("%1 terms, %2 through the index%3")
                .arg(differential.terms)
                .arg(differential.indexed)
                .arg(differential.different.isEmpty() ? QString()
                                                      : ": " + differential.different.mid(0, 5).join(", "))));

    // The named terms: the indexed term of the differential with the fewest hits, the commonest word
    // of five letters or more, the commonest word of three, a word in no verse.
    Host host(path);
    QString rare, common, threeLetters;
    // -1 stands for "none found yet". The comparisons are strict, so among equals the first in the
    // map's order is kept.
    qint64 rareHits = -1, commonHits = -1, threeHits = -1;
    for (const auto &[term, hits] : differential.hits) {
        if (indexableTerm(term) && hits > 0 && (rareHits < 0 || hits < rareHits)) {
            rare = term;
            rareHits = hits;
        }
    }
    // Ranked by the verses that hold the whole word in this very spelling; the note below gives
    // the search's own hits, which can be more.
    for (const auto &[word, count] : words) {
        if (word.size() >= 5 && count > commonHits) {
            common = word;
            commonHits = count;
        }
        if (word.size() == 3 && count > threeHits) {
            threeLetters = word;
            threeHits = count;
        }
    }
    struct Named {
        QString label;
        QString term;
    };
    for (const Named &named :
         {Named{"a rare term", rare}, Named{"a common word", common}, Named{"a 3-letter word", threeLetters},
          Named{"a word in no verse", kAbsentWord}}) {
        QList<double> firstOurs, firstTool, allOurs, allTool;
        bool indexed = false;
        // Each run takes both sides in turn, so a change in the machine's load falls on both
        // rather than on one.
        for (int run = 0; run < kPairedRuns; ++run) {
            firstOurs << host.firstRowsMs(named.term, &indexed);
            firstTool << sqliteToolMs(path, named.term, true);
            allOurs << host.allRowsMs(named.term);
            allTool << sqliteToolMs(path, named.term, false);
        }
        // at() throws for a term that was not compared, so each named term has to come from the
        // differential's list.
        const QString note = QStringLiteral("\"%1\", %2 hits, %3, median of %4 paired runs")
                                 .arg(named.term)
                                 .arg(differential.hits.at(named.term))
                                 .arg(indexed ? "indexed" : "NOT indexed")
                                 .arg(kPairedRuns);
        add(row("first 200 hits, " + named.label, "ms", median(firstOurs), median(firstTool),
                "sqlite3, plain statement LIMIT 200", kFirstHitsGoalMs, "under 20 ms", note));
        const double tool = median(allTool);
        // The limit moves with the tool's time on this machine: a median of 40 ms allows 120 ms.
        add(row("all hits, " + named.label, "ms", median(allOurs), tool, "sqlite3, plain statement",
                kAllHitsGoalRatio * tool, "3 x sqlite3", note));
    }

    QList<double> firsts;
    // Pairs compare by time first, so max keeps the slowest term along with its time; the -1 gives
    // way to the first measurement.
    std::pair<double, QString> slowest{-1, {}};
    for (const QString &term : terms) {
        if (!indexableTerm(term))
            continue;
        firsts << host.firstRowsMs(term);
        slowest = std::max(slowest, std::pair{firsts.last(), term});
    }
    add(row("first 200 hits, 95th percentile of the indexed terms", "ms", percentile95(firsts), {}, {},
            kFirstHitsGoalMs, "under 20 ms",
            QStringLiteral("%1 terms, one run each; the slowest \"%2\", %3 ms, %4 hits")
                .arg(firsts.size())
                .arg(slowest.second)
                .arg(slowest.first, 0, 'f', 1)
                .arg(differential.hits.at(slowest.second))));

    // Unset and empty are treated alike: no file is written. An existing file is replaced.
    if (const QByteArray file = qgetenv("BENCH_ROWS"); !file.isEmpty()) {
        QFile rowsFile(QString::fromLocal8Bit(file));
        if (!rowsFile.open(QIODevice::WriteOnly) || rowsFile.write(QJsonDocument(rows).toJson()) < 0)
            throw std::runtime_error("the rows could not be written");
    }
    // A missed goal shows in the figures and not in the exit status; failures reach main as
    // exceptions.
    return 0;
}

}  // namespace
}  // namespace tobrenn

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: search_bench <language database> | --statement\n", stderr);
        return 2;
    }
    // The plain statement, for the benches that give it to the sqlite3 tool.
    if (QByteArrayView(argv[1]) == "--statement") {
        // Written without a line break at the end, so the output is the bare statement.
        std::fputs(tobrenn::plainVerseSearchStatement().toUtf8().constData(), stdout);
        return 0;
    }
    try {
        return tobrenn::run(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &error) {
        // Status 1 is for a run that failed, 2 for wrong usage or a missing sqlite3 tool.
        std::fprintf(stderr, "search_bench: %s\n", error.what());
        return 1;
    }
}
