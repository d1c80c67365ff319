#include "config/permissions.h"
#include "shell/bridge.h"
#include "shell/command_registry.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

class CountingFacility final : public Facility {
public:
    int *runs;
    explicit CountingFacility(int *counter) : runs(counter) {}
    QString name() const override { return QStringLiteral("fs"); }
    QList<Command> commands() override {
        const auto counted = [this](const QString &name) {
            return syncCommand(name, {{QStringLiteral("path"), ArgType::String},
                                      {QStringLiteral("recursive"), ArgType::Boolean, false}},
                               [this](const QJsonObject &) {
                                   ++*runs;
                                   return QJsonValue(true);
                               });
        };
        return {counted(QStringLiteral("exists")), counted(QStringLiteral("chmod"))};
    }
};

struct Outcome {
    bool ok = false;
    QJsonValue value;
};

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        registry.addFacility(std::make_unique<CountingFacility>(&runs));
        registry.addCommand(syncCommand(QStringLiteral("greet"), {{QStringLiteral("name"), ArgType::String}},
                                        [](const QJsonObject &args) {
                                            return QStringLiteral("Hello, ") + args[QStringLiteral("name")].toString();
                                        }));
        registry.addCommand(syncCommand(QStringLiteral("explode"), {}, [](const QJsonObject &) -> QJsonValue {
            throw CommandError(QStringLiteral("no such table: image_sermons"));
        }));
    }

    Outcome call(const QString &command, const QJsonValue &args, const QString &window = QStringLiteral("main")) {
        Outcome outcome;
        int answers = 0;
        bridge.call(window, command, args, Responder([&](bool ok, const QJsonValue &value) {
                        ++answers;
                        outcome = {ok, value};
                    }));
        EXPECT_EQ(answers, 1) << "every call is answered exactly once";
        return outcome;
    }

    int runs = 0;
    CommandRegistry registry;
    Bridge bridge{registry, QStringLiteral("main"), config::mainWindowGrants()};
};

TEST_F(BridgeTest, runsHostCommandsWithoutGrantsAndGrantedFacilityCommands) {
    EXPECT_EQ(call("greet", QJsonObject{{"name", "e2e"}}).value, "Hello, e2e");
    EXPECT_TRUE(call("fs|exists", QJsonObject{{"path", "/tmp"}}).ok);
    EXPECT_EQ(runs, 1);
}

TEST_F(BridgeTest, refusesWithoutRunningTheCommand) {
    const struct {
        const char *command;
        QJsonValue args;
        const char *window;
        const char *message;
    } cases[] = {
        {"nope", QJsonObject{}, "main", "command nope not found"},
        {"fs|chmod", QJsonObject{{"path", "/tmp"}}, "main", "command fs|chmod is not allowed for window main"},
        {"fs|exists", QJsonObject{{"path", "/tmp"}}, "other", "command fs|exists is not allowed for window other"},
        {"fs|exists", QJsonObject{}, "main",
         "invalid args for command `fs|exists`: missing required argument `path`"},
        {"fs|exists", QJsonObject{{"path", 12}}, "main",
         "invalid args for command `fs|exists`: argument `path` must be a string"},
        {"fs|exists", QJsonObject{{"path", "/tmp"}, {"recursive", "yes"}}, "main",
         "invalid args for command `fs|exists`: argument `recursive` must be a boolean"},
        {"fs|exists", QJsonArray{"/tmp"}, "main", "invalid args for command `fs|exists`: expected an object"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = call(QString::fromLatin1(c.command), c.args, QString::fromLatin1(c.window));
        EXPECT_FALSE(outcome.ok) << c.command;
        EXPECT_EQ(outcome.value.toString(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(BridgeTest, turnsACommandErrorIntoItsPlainText) {
    const Outcome outcome = call("explode", QJsonObject{});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, "no such table: image_sermons");
}

TEST(Grants, grantNoOpenerCommandAndEveryDatabaseCommand) {
    for (const config::Grant &grant : config::mainWindowGrants()) {
        EXPECT_NE(grant.facility, "opener");
        if (grant.facility == "sql")
            EXPECT_EQ(grant.commands, (QStringList{"load", "execute", "select", "close"}));
    }
}

}  // namespace
}  // namespace tobrenn
