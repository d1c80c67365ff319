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

}  // namespace
}  // namespace tobrenn
