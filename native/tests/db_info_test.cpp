/*
 * Checks how a locale code and two database names become a folder, a file name and a relative
 * path, first by calling resolveDbInfo directly and then through the resolve_db_info command. One
 * table holds accepted codes with their records and a list holds refused ones; the command test
 * shows both outcomes as a caller of the command receives them.
 */
#include "core/db_info.h"
#include "lib/host_commands.h"
#include "shell/system_opener.h"
#include "support/command_call.h"
#include "support/path_scopes.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tobrenn {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in DbInfo's own
// namespace, outside the unnamed one. A failed comparison then prints the record as compact JSON.
static void PrintTo(const DbInfo &info, std::ostream *out) {
    *out << QJsonDocument(info.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

struct Resolved {
    const char *initial;
    bool isCommon;
    DbInfo expected;
};

// The part before the dash names the folder and the part after it the file, which "ir-fa" shows by
// having two different ones. With isCommon set, folder and file come from the common name and the
// code supplies just the language.
const Resolved kResolved[] = {
    {"fr-fr", false, {"fr", "fr", "zefira_fr.db", "fr/zefira_fr.db", false}},
    {"ir-fa", false, {"ir", "fa", "zefira_fa.db", "ir/zefira_fa.db", false}},
    {"fr-fr", true, {"common", "fr", "common.db", "common/common.db", true}},
    {"FR-Fr", false, {"FR", "Fr", "zefira_Fr.db", "FR/zefira_Fr.db", false}},
    {"en-Latn", false, {"en", "Latn", "zefira_Latn.db", "en/zefira_Latn.db", false}},
};

TEST(DbInfo, resolvesLocaleCodesKeepingLettersAsTyped) {
    for (const Resolved &row : kResolved) {
        SCOPED_TRACE(row.initial);
        EXPECT_EQ(resolveDbInfo(QString::fromUtf8(row.initial), row.isCommon, QStringLiteral("zefira"),
                                QStringLiteral("common")),
                  row.expected);
    }
    // The tools name the common database without a locale code; it must be the same file.
    EXPECT_EQ(commonDbPath(kCommonDbName),
              resolveDbInfo(QStringLiteral("fr-fr"), true, kAppDbName, kCommonDbName).dbpath);
}

// The near misses vary length, separator and alphabet: four letters after the dash pass, as in
// "en-Latn" above, while the five of "en-abcde" do not, and é is a letter outside ASCII.
TEST(DbInfo, refusesCodesOfAnotherShapeNamingThemUnchanged) {
    // "fr-fr\n" would pass a pattern anchored with a plain "$".
    for (const char *initial : {"eng-en", "en_en", "en-", "en-abcde", "french", "", "fr-fr\n", "fr-fé"}) {
        const QString code = QString::fromUtf8(initial);
        SCOPED_TRACE(initial);
        // Caught by hand so that the message can be compared too; without an exception ADD_FAILURE
        // marks the code and the loop goes on.
        try {
            resolveDbInfo(code, false, QStringLiteral("zefira"), QStringLiteral("common"));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Invalid format: %1 must be in the format 'AA-AA{BC}'").arg(code));
        }
    }
}

TEST(DbInfo, commandAnswersTheRecordAsJson) {
    const QList<Command> commands =
        hostCommands(SystemOpener(), {test::scopeOver(QDir::tempPath()), test::scopeOver(QDir::tempPath())});
    const auto result = test::call(
        test::commandNamed(commands, QStringLiteral("resolve_db_info")),
        {{"initial", "fr-fr"}, {"isCommon", true}, {"appDbName", "zefira"}, {"commonDbName", "common"}});
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_EQ(result.value.toObject(), (QJsonObject{{"subdir", "common"},
                                                    {"lang", "fr"},
                                                    {"dbname", "common.db"},
                                                    {"dbpath", "common/common.db"},
                                                    {"is_common", true}}));

    // The exception of the direct call arrives here as the command's error, with the same wording.
    const auto refused = test::call(
        test::commandNamed(commands, QStringLiteral("resolve_db_info")),
        {{"initial", "french"}, {"isCommon", false}, {"appDbName", "zefira"}, {"commonDbName", "common"}});
    EXPECT_EQ(refused.error(), QStringLiteral("Invalid format: french must be in the format 'AA-AA{BC}'"));
}

}  // namespace
}  // namespace tobrenn
