#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tobrenn {

// Thrown by a command to reject its call; the message reaches the page as the plain rejection.
class CommandError final : public std::runtime_error {
public:
    explicit CommandError(const QString &message);
    QString message() const;
};

enum class ArgType { String, Boolean, Number, Integer, Array, Object, Any };

struct ArgSpec {
    QString name;
    ArgType type = ArgType::Any;
    bool required = true;
};

// One JSON value as compact text. Unlike QJsonDocument it writes any value, not only objects and
// arrays.
QByteArray jsonText(const QJsonValue &value);

// Answers one call exactly once, as JSON text; later answers are ignored. Copies share the same
// call.
class Responder final {
public:
    using Settle = std::function<void(bool ok, const QByteArray &json)>;

    explicit Responder(Settle settle);

    void resolve(const QJsonValue &value = QJsonValue::Null) const;
    // Passes json through unchanged: the caller guarantees it is one valid JSON value.
    void resolveJson(QByteArray json) const;
    // The reason travels as a JSON string.
    void reject(const QString &reason) const;
    bool settled() const;

private:
    struct State;
    void settle(bool ok, const QByteArray &json) const;
    std::shared_ptr<State> m_state;
};

using CommandHandler = std::function<void(const QJsonObject &args, const Responder &responder)>;

struct Command {
    QString name;  // bare name; facility commands get "<facility>|" in front when registered
    QList<ArgSpec> args;
    CommandHandler handler;
};

// A command that answers before it returns: the value, or a CommandError's message.
Command syncCommand(const QString &name, QList<ArgSpec> args,
                    std::function<QJsonValue(const QJsonObject &args)> run);

// The validation message for a call whose arguments break the command's ArgSpecs, or empty.
QString validateArguments(const Command &command, const QString &fullName, const QJsonObject &args);

}  // namespace tobrenn
