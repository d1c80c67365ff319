#pragma once

#include "shell/command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace tobrenn::test {

// How one call of a command ended.
struct CallResult {
    bool settled = false;
    bool ok = false;
    QJsonValue value;  // the answer, or the rejection's text

    QString error() const { return ok ? QString() : value.toString(); }
};

// The value of one answer's JSON text; a text that is no JSON at all gives undefined.
inline QJsonValue parseJsonText(const QByteArray &json) {
    // QJsonDocument reads only objects and arrays; wrap the text to read any value.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + json + ']');
    return wrapped.isArray() && wrapped.array().size() == 1 ? wrapped.array().first()
                                                            : QJsonValue(QJsonValue::Undefined);
}

inline CallResult settledWith(bool ok, const QByteArray &json) {
    return {true, ok, parseJsonText(json)};
}

// Runs the event loop until done() holds; false when it still does not after a minute, so a
// missing answer fails the test instead of hanging the suite.
inline bool waitUntil(const std::function<bool()> &done) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(std::chrono::minutes(1));
    while (!done() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Calls a command and waits for its answer, which may come later; unsettled if none came.
inline CallResult callAndWait(const Command &command, const QJsonObject &args = {}) {
    // Shared with the responder: an answer coming after the wait gave up writes nothing stale.
    const auto result = std::make_shared<CallResult>();
    command.handler(
        args, Responder([result](bool ok, const QByteArray &json) { *result = settledWith(ok, json); }));
    waitUntil([&] { return result->settled; });
    return *result;
}

// Calls a command the way the bridge does: arguments checked against its ArgSpecs first.
inline CallResult call(const Command &command, const QJsonObject &args = {}) {
    if (const QString invalid = validateArguments(command, command.name, args); !invalid.isEmpty())
        return {true, false, invalid};
    return callAndWait(command, args);
}

inline const Command &commandNamed(const QList<Command> &commands, const QString &name) {
    for (const Command &command : commands)
        if (command.name == name)
            return command;
    throw std::out_of_range("no command named " + name.toStdString());
}

}  // namespace tobrenn::test

// Readable failure messages for the Qt types the results are made of.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QJsonArray &array, std::ostream *out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonObject &object, std::ostream *out) {
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonValue &value, std::ostream *out) {
    PrintTo(QJsonArray{value}, out);
}
