/*
 * Holds what every command call relies on: the error that rejects it, the Responder that carries
 * its answer, and the check of its arguments. Answers are turned into JSON text and pass through
 * the private settle, whose shared state lets just the first one out. syncCommand wraps a function
 * that returns a value into a handler that answers through a Responder. validateArguments looks
 * only at presence and JSON type; finer checks are left to the command.
 */
#include "command.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace tobrenn {

CommandError::CommandError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString CommandError::message() const {
    return QString::fromStdString(what());
}

QByteArray jsonText(const QJsonValue &value) {
    // Wrap in an array, write, then strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the string a, the wrapped text is ["a"], five bytes; the three in the middle are the
    // value.
    return wrapped.mid(1, wrapped.size() - 2);
}

// Shared by all copies of a Responder, so an answer given through one copy settles the others as
// well.
struct Responder::State {
    Settle settle;
    bool settled = false;
};

Responder::Responder(Settle settle) : m_state(std::make_shared<State>()) {
    m_state->settle = std::move(settle);
}

void Responder::settle(bool ok, const QByteArray &json) const {
    // The flag is raised before the callback runs, so an answer made from inside it, or after it
    // throws, is ignored.
    if (std::exchange(m_state->settled, true))
        return;
    m_state->settle(ok, json);
}

void Responder::resolve(const QJsonValue &value) const {
    settle(true, jsonText(value));
}

void Responder::resolveJson(QByteArray json) const {
    settle(true, json);
}

void Responder::reject(const QString &reason) const {
    settle(false, jsonText(reason));
}

bool Responder::settled() const {
    return m_state->settled;
}

Command syncCommand(const QString &name, QList<ArgSpec> args,
                    std::function<QJsonValue(const QJsonObject &args)> run) {
    return Command{name, std::move(args),
                   [run = std::move(run)](const QJsonObject &callArgs, const Responder &responder) {
                       // Exceptions are turned into rejections here, so the command answers even
                       // when its handler is run by something that does not catch them.
                       try {
                           responder.resolve(run(callArgs));
                       } catch (const CommandError &error) {
                           responder.reject(error.message());
                       } catch (const std::exception &error) {
                           responder.reject(QString::fromUtf8(error.what()));
                       }
                   }};
}

namespace {

bool hasType(const QJsonValue &value, ArgType type) {
    switch (type) {
        case ArgType::String:
            return value.isString();
        case ArgType::Boolean:
            return value.isBool();
        case ArgType::Number:
            return value.isDouble();
        case ArgType::Integer: {
            if (!value.isDouble())
                return false;
            const double number = value.toDouble();
            // JSON has one number type, so a whole number is told by surviving the trip through
            // qint64: 3.0 comes back equal and passes, 2.5 comes back as 2 and fails.
            return number == static_cast<double>(static_cast<qint64>(number));
        }
        case ArgType::Array:
            return value.isArray();
        case ArgType::Object:
            return value.isObject();
        case ArgType::Any:
            return true;
    }
    return false;
}

QString typeName(ArgType type) {
    switch (type) {
        case ArgType::String:
            return QStringLiteral("a string");
        case ArgType::Boolean:
            return QStringLiteral("a boolean");
        case ArgType::Number:
            return QStringLiteral("a number");
        case ArgType::Integer:
            return QStringLiteral("an integer");
        case ArgType::Array:
            return QStringLiteral("an array");
        case ArgType::Object:
            return QStringLiteral("an object");
        case ArgType::Any:
            return QStringLiteral("a value");
    }
    return {};
}

}  // namespace

QString validateArguments(const Command &command, const QString &fullName, const QJsonObject &args) {
    // The first problem found, in the order of the specs, is the one reported. Arguments that no
    // spec names are not looked at and still reach the handler.
    for (const ArgSpec &spec : command.args) {
        const auto found = args.constFind(spec.name);
        // A JSON null counts as absent: it fails a required argument, even one of type Any, and
        // skips the type check of an optional one. The handler then still sees the null in its
        // object.
        const bool absent = found == args.constEnd() || found->isNull() || found->isUndefined();
        if (absent) {
            if (spec.required)
                return QStringLiteral("invalid args for command `%1`: missing required argument `%2`")
                    .arg(fullName, spec.name);
            continue;
        }
        if (!hasType(*found, spec.type))
            return QStringLiteral("invalid args for command `%1`: argument `%2` must be %3")
                .arg(fullName, spec.name, typeName(spec.type));
    }
    return {};
}

}  // namespace tobrenn
