#pragma once

#include "shell/command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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

// Calls a command the way the bridge does: arguments checked against its ArgSpecs first.
inline CallResult call(const Command &command, const QJsonObject &args = {}) {
    CallResult result;
    if (const QString invalid = validateArguments(command, command.name, args); !invalid.isEmpty())
        return {true, false, invalid};
    command.handler(args, Responder([&result](bool ok, const QJsonValue &value) {
                        result = {true, ok, value};
                    }));
    return result;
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
inline void PrintTo(const QJsonValue &value, std::ostream *out) { PrintTo(QJsonArray{value}, out); }
