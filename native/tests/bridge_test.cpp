/*
 * Tests the path of a call from the page to a command and of the answer back. The fixture
 * registers a facility that counts its runs and host commands that answer, throw or wait, then
 * calls them through the bridge directly or through a PageBridge, as the page does. The direct
 * tests look at grants, argument checks and errors; the others compare the exact JSON text, the
 * document an answer belongs to, and event payloads.
 */
#include "shell/bridge.h"
#include "config/permissions.h"
#include "shell/command_registry.h"
#include "shell/event_hub.h"
#include "shell/page_bridge.h"
#include "support/command_call.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// Offers two commands with the same body and arguments, so that only the grants can tell "exists",
// which the main window holds, from "chmod", which it does not. The counter belongs to the fixture
// and must outlive the registry.
class CountingFacility final : public Facility {
public:
    int *runs;
    explicit CountingFacility(int *counter) : runs(counter) {}
    QString name() const override { return QStringLiteral("fs"); }
    QList<Command> commands() override {
        const auto counted = [this](const QString &name) {
            // "path" has no default and is required; "recursive" may be left out because it has
            // one, but a value that is given must still be a boolean.
            return syncCommand(name,
                               {{QStringLiteral("path"), ArgType::String},
                                {QStringLiteral("recursive"), ArgType::Boolean, false}},
                               [this](const QJsonObject &) {
                                   // Counted in the body itself, so a call refused on the way
                                   // leaves the count alone.
                                   ++*runs;
                                   return QJsonValue(true);
                               });
        };
        return {counted(QStringLiteral("exists")), counted(QStringLiteral("chmod"))};
    }
};

// Holds one registry and one bridge over it, with the real grants of the main window. Members are
// set up before the constructor body runs, so the bridge is made over an empty registry and has to
// find the commands that are added afterwards.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        registry.addFacility(std::make_unique<CountingFacility>(&runs));
        registry.addCommand(syncCommand(QStringLiteral("greet"), {{QStringLiteral("name"), ArgType::String}},
                                        [](const QJsonObject &args) {
                                            return QStringLiteral("Hello, ") +
                                                   args[QStringLiteral("name")].toString();
                                        }));
        // Stands for a command that fails while running; its text must reach the caller unchanged.
        registry.addCommand(syncCommand(QStringLiteral("explode"), {}, [](const QJsonObject &) -> QJsonValue {
            throw CommandError(QStringLiteral("no such table: image_sermons"));
        }));
        // Answers with JSON text that is already written, instead of a value still to be turned
        // into text.
        registry.addCommand(
            Command{QStringLiteral("written"), {}, [](const QJsonObject &, const Responder &responder) {
                        responder.resolveJson(kWrittenJson);
                    }});
        // Answers when the test says so, with the text it was called with.
        registry.addCommand(Command{QStringLiteral("later"),
                                    {{QStringLiteral("rows"), ArgType::String}},
                                    [this](const QJsonObject &args, const Responder &responder) {
                                        held.append({args[QStringLiteral("rows")].toString(), responder});
                                    }});
    }

    // Makes one call and returns its answer. The responder refers to locals of this function, so
    // it suits only commands that answer before bridge.call() returns; "later" must go another
    // way.
    test::CallResult call(const QString &command, const QJsonValue &args,
                          const QString &window = QStringLiteral("main")) {
        test::CallResult outcome;
        // Counting catches a second answer, which would otherwise just overwrite the first in the
        // outcome.
        int answers = 0;
        bridge.call(window, command, args, Responder([&](bool ok, const QByteArray &json) {
                        ++answers;
                        outcome = test::settledWith(ok, json);
                    }));
        EXPECT_EQ(answers, 1) << "every call is answered exactly once";
        return outcome;
    }

    // The keys stand in an order that QJsonObject would not keep, as it sorts them: "b" before
    // "a", "rows" before "done". An exact match therefore shows that the text was passed on and
    // not parsed and written again.
    static constexpr char kWrittenJson[] = R"({"rows":[{"b":1,"a":"x\"y"}],"done":false})";

    int runs = 0;
    // The calls to "later" that wait for an answer, in the order they came, each with its text and
    // its responder.
    QList<std::pair<QString, Responder>> held;
    CommandRegistry registry;
    // Must be declared after the registry it is built on.
    Bridge bridge{registry, QStringLiteral("main"), config::mainWindowGrants()};
};

// "greet" has no facility part and needs no grant; "fs|exists" runs because the main window's
// grants name it. The single count shows that the body ran once.
TEST_F(BridgeTest, runsHostCommandsWithoutGrantsAndGrantedFacilityCommands) {
    EXPECT_EQ(call("greet", QJsonObject{{"name", "e2e"}}).value, "Hello, e2e");
    EXPECT_TRUE(call("fs|exists", QJsonObject{{"path", "/tmp"}}).ok);
    EXPECT_EQ(runs, 1);
}

TEST_F(BridgeTest, refusesWithoutRunningTheCommand) {
    // Each row breaks one rule: an unknown name, a command without a grant, a window without
    // grants, a missing argument, a wrong type for a required and for an optional argument, and
    // arguments that are no object. The chmod row has valid arguments, so only the grant can
    // refuse it.
    const struct {
        const char *command;
        QJsonValue args;
        const char *window;
        const char *message;
    } cases[] = {
        {"nope", QJsonObject{}, "main", "command nope not found"},
        {"fs|chmod", QJsonObject{{"path", "/tmp"}}, "main",
         "command fs|chmod is not allowed for window main"},
        {"fs|exists", QJsonObject{{"path", "/tmp"}}, "other",
         "command fs|exists is not allowed for window other"},
        {"fs|exists", QJsonObject{}, "main",
         "invalid args for command `fs|exists`: missing required argument `path`"},
        {"fs|exists", QJsonObject{{"path", 12}}, "main",
         "invalid args for command `fs|exists`: argument `path` must be a string"},
        {"fs|exists", QJsonObject{{"path", "/tmp"}, {"recursive", "yes"}}, "main",
         "invalid args for command `fs|exists`: argument `recursive` must be a boolean"},
        {"fs|exists", QJsonArray{"/tmp"}, "main", "invalid args for command `fs|exists`: expected an object"},
    };
    for (const auto &c : cases) {
        const test::CallResult outcome =
            call(QString::fromLatin1(c.command), c.args, QString::fromLatin1(c.window));
        EXPECT_FALSE(outcome.ok) << c.command;
        EXPECT_EQ(outcome.value.toString(), QString::fromUtf8(c.message));
    }
    // Both the grant and the arguments have to be checked before the command's body is entered.
    EXPECT_EQ(runs, 0);
}

TEST_F(BridgeTest, turnsACommandErrorIntoItsPlainText) {
    const test::CallResult outcome = call("explode", QJsonObject{});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, "no such table: image_sermons");
}

// The page parses each answer once: text written once, never a JSON string holding JSON.
TEST_F(BridgeTest, thePageGetsEachAnswerAsJsonTextWrittenOnce) {
    EventHub events;
    PageBridge page(bridge, events, QStringLiteral("main"));
    QList<std::tuple<int, bool, QString>> answers;
    // Connected without a receiver object, so the lambda runs directly within the signal and the
    // list is up to date when page.call() returns.
    QObject::connect(&page, &PageBridge::settled, [&](const QString &, int id, bool ok, const QString &json) {
        answers.append({id, ok, json});
    });
    const struct {
        const char *command;
        const char *args;
        bool ok;
        const char *json;
    } cases[] = {
        {"written", "{}", true, kWrittenJson},
        {"greet", R"({"name":"\"e2e\"\n"})", true, R"("Hello, \"e2e\"\n")"},
        {"explode", "{}", false, R"("no such table: image_sermons")"},
        {"nope", "{}", false, R"("command nope not found")"},
    };
    int id = 0;
    for (const auto &c : cases) {
        page.call(QStringLiteral("document"), ++id, QString::fromLatin1(c.command),
                  QString::fromUtf8(c.args));
        // Ids count up from 1 with one answer each, so the size equals the last id. The assertion
        // stops the test before last() could be called on an empty list.
        ASSERT_EQ(answers.size(), id) << c.command;
        EXPECT_EQ(answers.last(), std::make_tuple(id, c.ok, QString::fromUtf8(c.json)));
    }

    // Arguments that are not JSON must still be answered, or the page would wait for this id for
    // ever. Only the start of the message is compared, which leaves the wording of the reason
    // free.
    page.call(QStringLiteral("document"), ++id, QStringLiteral("greet"), QStringLiteral("{"));
    ASSERT_EQ(answers.size(), id);
    const test::CallResult broken = test::settledWith(false, std::get<2>(answers.last()).toUtf8());
    EXPECT_TRUE(broken.error().startsWith(QLatin1String("invalid args for command `greet`: ")))
        << broken.error().toStdString();
}

// A slow call from the page before a reload once answered the new page's call with the same id,
// with the old page's rows.
TEST_F(BridgeTest, answersForADocumentThatIsGoneAreDropped) {
    EventHub events;
    PageBridge page(bridge, events, QStringLiteral("main"));
    QList<std::tuple<QString, int, QString>> answers;
    QObject::connect(&page, &PageBridge::settled,
                     [&](const QString &document, int id, bool, const QString &json) {
                         answers.append({document, id, json});
                     });
    // Both documents use id 1, as a reloaded page counts from the start again; only the document's
    // name tells the two calls apart. Nothing but the next call's new name announces the reload
    // here.
    page.call(QStringLiteral("before reload"), 1, QStringLiteral("later"), R"({"rows":"old page's rows"})");
    page.call(QStringLiteral("after reload"), 1, QStringLiteral("later"), R"({"rows":"new page's rows"})");
    page.call(QStringLiteral("after reload"), 2, QStringLiteral("greet"), R"({"name":"reader"})");
    ASSERT_EQ(held.size(), 2);
    // The old page's call is answered first, when the new document is already current, and must
    // leave no trace.
    for (const auto &[rows, responder] : held)
        responder.resolve(rows);

    // "greet" answers at once, so id 2 comes before id 1, which waited for the loop above.
    EXPECT_EQ(answers, (QList<std::tuple<QString, int, QString>>{
                           {"after reload", 2, R"("Hello, reader")"},
                           {"after reload", 1, R"("new page's rows")"},
                       }));
}

// An object and a bare string both arrive as JSON text: the string done becomes "done" with its
// quotes, so the page can parse every payload the same way. The bridge has no grants, since no
// command is called.
TEST(PageBridge, sendsEventPayloadsAsJsonText) {
    CommandRegistry registry;
    const Bridge bridge(registry, QStringLiteral("main"), {});
    EventHub events;
    PageBridge page(bridge, events, QStringLiteral("main"));
    QStringList payloads;
    QObject::connect(&page, &PageBridge::delivered,
                     [&](const QString &, const QString &json) { payloads.append(json); });
    events.listen(QStringLiteral("progress"));
    events.emitEvent(QStringLiteral("progress"), QJsonObject{{"id", "a\"b"}, {"percent", 50}});
    events.emitEvent(QStringLiteral("progress"), QStringLiteral("done"));
    EXPECT_EQ(payloads, (QStringList{R"({"id":"a\"b","percent":50})", R"("done")"}));
}

}  // namespace
}  // namespace tobrenn
