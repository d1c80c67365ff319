#include "search/verse_search.h"
#include "generator.h"
#include "search/verse_index.h"
#include "shell/facilities/sql_facility.h"
#include "support/command_call.h"
#include "support/path_scopes.h"
#include "support/sqlite_fixture.h"
#include "support/verse_search_calls.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tobrenn {
namespace {

// Verses the generated corpus lacks: markup with attributes, accents in both cases, brackets,
// quotes and query words, text that is not UTF-8, values that are not text, and the same in an
// inactive sermon. Their ids are the highest, so they lead the answers.
const QStringList kWrittenVerses = {
    QStringLiteral(
        "INSERT INTO verses (id, sermon_id, number, title, content) VALUES "
        "(900001, (SELECT min(id) FROM sermons WHERE is_active = 1), 900, '<b>Titre</b> ÉTÉ', "
        "'<span class=\"tb-note\">Été (chaud)</span> <a href=\"#v2\">ÉTÉ</a> et <b>été</b>, "
        "dit \"amen\" NEAR OR AND mois* ^moisson'), "
        "(900002, (SELECT min(id) FROM sermons WHERE is_active = 0), 900, NULL, '<b>ÉTÉ</b> (chaud) span'), "
        "(900003, (SELECT min(id) FROM sermons WHERE is_active = 1), 901, NULL, CAST(x'61628063646566' AS "
        "TEXT)), "
        "(900004, (SELECT min(id) FROM sermons WHERE is_active = 1), 902, NULL, 1234567), "
        "(900005, (SELECT min(id) FROM sermons WHERE is_active = 1), 903, 'Été', CAST('blob été' AS BLOB))"),
};

// The generated databases of three scripts, the French one with the verses above, each indexed;
// made once for the suite and only read.
class VerseSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corpus = std::make_unique<QTemporaryDir>();
        const contentgen::Generator generator(corpus->path());
        for (const char *code : {"fr-fr", "cn-zh", "ar-ar"})
            databases.append(generator.writeLanguage(QLatin1String(code)));
        test::createDatabase(databases[0], kWrittenVerses);
        for (const QString &database : databases)
            ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built) << database.toStdString();
    }
    static void TearDownTestSuite() { corpus.reset(); }

    void SetUp() override {
        for (const QString &database : databases)
            ASSERT_TRUE(test::call(commandNamed("load"), {{"db", sqlite(database)}}).ok);
    }

    static QString sqlite(const QString &path) { return QStringLiteral("sqlite:") + path; }
    const Command &commandNamed(const char *name) const {
        return test::commandNamed(commands, QString::fromLatin1(name));
    }

    static inline std::unique_ptr<QTemporaryDir> corpus;
    static inline QStringList databases;  // fr, zh, ar
    QStringList requested;
    SqlFacility facility{
        test::scopeOver(corpus->path()), {}, [this](const QString &path) { requested.append(path); }};
    const QList<Command> commands = facility.commands();
};

TEST_F(VerseSearchTest, theIndexGivesThePlainStatementsRowsInItsOrder) {
    enum Database { French, Chinese, Arabic };
    struct Case {
        Database database;
        QString term;
        bool indexed;
        bool finds;
    };
    const Case cases[] = {
        {French, "moisson", true, true},  // a common word
        {French, "Frères, chaque", true, true},
        {French, "Le désert nous apprend ce que vaut l'eau.", true, true},  // more trigrams than are asked
        {French, "xylophone", true, false},                                 // in no verse
        {French, "MOISSON", true, true},                                    // ASCII letters fold
        {French, "MoIsSoN", true, true},
        {French, "é", false, true},  // one or two characters: the plain statement
        {French, "É", false, true},
        {French, "e", false, true},
        {French, "E", false, true},
        {French, "ét", false, true},
        {French, "été", true, true},  // "é" finds "é" only, never "É"
        {French, "ÉTÉ", true, true},
        {French, "Été", true, true},
        {French, "ÉtÉ", true, true},  // finds "ÉTÉ": the T folds
        {French, "(", false, true},
        {French, "(ch", true, true},
        {French, "span", true, true},  // a tag or an attribute name: a hit, markup included
        {French, "class", true, true},
        {French, "href", true, true},
        {French, "<b>", true, true},
        {French, "</span> <a", true, true},  // across markup
        {French, "t \"amen", true, true},
        {French, "\"amen\"", true, true},  // query syntax is only text
        {French, "\"", false, true},
        {French, "mois*", true, true},
        {French, "*", false, true},
        {French, "   ", true, false},
        {French, "NEAR", true, true},
        {French, "NEAR OR AND", true, true},
        {French, "moisson OR berger", true, false},
        {French, "^moisson", true, true},
        {French, "OR", false, true},
        {French, "%", false, true},  // LIKE's wildcards: the plain statement
        {French, "m%n", false, true},
        {French, "_", false, true},
        {French, "mo_sson", false, true},
        {French,
         QString::fromUtf8("b\xc2\x80"
                           "c"),
         true, true},                  // matched within bytes that are not UTF-8
        {French, "345", true, true},   // a number stored as a number
        {French, "lob", true, false},  // a blob: this engine's LIKE matches none
        {French, QStringLiteral("mois") + QChar(0) + QStringLiteral("son"), false, false},
        {Chinese, "收成", false, true},
        {Chinese, "收成属于", true, true},
        {Chinese, "旷野教导我们", true, true},
        {Chinese, "收", false, true},
        {Arabic, "الحصاد", true, true},
        {Arabic, "الم", true, true},
        {Arabic, "ال", false, true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.term.toStdString());
        const QString db = sqlite(databases[entry.database]);
        const test::SearchAnswer ours = test::searchVerses(commands, db, entry.term);
        const test::SearchAnswer plain = test::plainSearch(commands, db, entry.term);
        EXPECT_EQ(ours.indexed, entry.indexed);
        EXPECT_EQ(test::firstDifference(ours, plain), QString());
        EXPECT_EQ(!ours.rows.isEmpty(), entry.finds) << ours.error.toStdString();
    }
    EXPECT_EQ(requested, QStringList()) << "a fresh index was asked for again";
}

// The page's call meets the checks of every sql command, and its stream is like any other.
TEST_F(VerseSearchTest, theCommandTakesALoadedDatabaseInItsScopeAndATerm) {
    const QString loaded = sqlite(databases[0]);
    const QString absent = sqlite(corpus->filePath(QStringLiteral("xx/zefira_xx.db")));
    const QString invalid = QStringLiteral("invalid args for command `search_verses_open`: ");
    const struct {
        const char *name;
        QJsonObject args;
        QString error;
    } cases[] = {
        {"no term", {{"db", loaded}, {"stream", "s"}}, invalid + "missing required argument `term`"},
        {"a term that is no text",
         {{"db", loaded}, {"term", 7}, {"stream", "s"}},
         invalid + "argument `term` must be a string"},
        {"no stream", {{"db", loaded}, {"term", "moisson"}}, invalid + "missing required argument `stream`"},
        {"an empty term", {{"db", loaded}, {"term", ""}, {"stream", "s"}}, "the search term is empty"},
        {"a database not loaded",
         {{"db", absent}, {"term", "moisson"}, {"stream", "s"}},
         QStringLiteral("database %1 is not loaded").arg(absent)},
        {"a database outside the scope",
         {{"db", "sqlite:/etc/hosts"}, {"term", "moisson"}, {"stream", "s"}},
         "database sqlite:/etc/hosts is not loaded"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::call(commandNamed("search_verses_open"), c.args).error(), c.error);
    }
    EXPECT_FALSE(test::call(commandNamed("load"), {{"db", "sqlite:/etc/hosts"}}).ok);

    const QJsonObject open{{"db", loaded}, {"term", "moisson"}, {"stream", "s"}};
    ASSERT_TRUE(test::call(commandNamed("search_verses_open"), open).ok);
    EXPECT_EQ(test::call(commandNamed("stream_close"), {{"stream", "s"}}).value, QJsonValue(true));
    EXPECT_EQ(test::call(commandNamed("stream_next"), {{"stream", "s"}, {"rows", 1}}).error(),
              QStringLiteral("stream s is not open"));
}

// The rows of the hits asked for by id: those of the plain statement, bound, held to the same
// checks, and only as many as the page shows at a time.
TEST_F(VerseSearchTest, theRowsOfHitsComeByIdOnlyForHitsOfTheTerm) {
    const QString loaded = sqlite(databases[0]);
    const QString invalid = QStringLiteral("invalid args for command `search_verses_rows`: ");
    QJsonArray tooMany;
    for (int id = 0; id <= SqlFacility::kMaxHitRowsAsked; ++id)
        tooMany.append(id);
    const struct {
        const char *name;
        QJsonObject args;
        QString error;
    } refused[] = {
        {"no ids", {{"db", loaded}, {"term", "été"}}, invalid + "missing required argument `ids`"},
        {"ids that are no array",
         {{"db", loaded}, {"term", "été"}, {"ids", "900001"}},
         invalid + "argument `ids` must be an array"},
        {"an empty term",
         {{"db", loaded}, {"term", ""}, {"ids", QJsonArray{900001}}},
         "the search term is empty"},
        {"too many ids",
         {{"db", loaded}, {"term", "été"}, {"ids", tooMany}},
         QStringLiteral("at most 500 ids can be asked for at once, not 501")},
        {"an id that is an object",
         {{"db", loaded}, {"term", "été"}, {"ids", QJsonArray{QJsonObject{}}}},
         "the value at position 3 is an object; only null, booleans, numbers and text can be bound"},
        {"a database outside the scope",
         {{"db", "sqlite:/etc/hosts"}, {"term", "été"}, {"ids", QJsonArray{1}}},
         "database sqlite:/etc/hosts is not loaded"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::call(commandNamed("search_verses_rows"), c.args).error(), c.error);
    }

    const auto idsOf = [&](const QString &term, const QJsonArray &ids) {
        QList<qint64> found;
        const test::CallResult rows =
            test::call(commandNamed("search_verses_rows"), {{"db", loaded}, {"term", term}, {"ids", ids}});
        for (const QJsonValue &row : rows.value.toArray())
            found.append(row[QLatin1String("id")].toInteger());
        return found;
    };
    // 900001 holds "été", 900002 too but its sermon is inactive, 900005 only in a blob; the order
    // is the statement's, whatever the order asked in.
    EXPECT_EQ(idsOf("été", {900002, 900005, 900001}), (QList<qint64>{900001}));
    EXPECT_EQ(idsOf("%", {900001, 42424242, 900004, 900003}), (QList<qint64>{900004, 900003, 900001}));
    EXPECT_EQ(idsOf("345", {900004, 900001}), (QList<qint64>{900004}));
    EXPECT_EQ(idsOf("été", {}), (QList<qint64>{}));
}

}  // namespace
}  // namespace tobrenn
