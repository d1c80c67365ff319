/*
 * Both commands come from one lambda and differ only in their name and argument key; each hands
 * the argument's text to the opener and answers null.
 */
#include "opener_facility.h"

#include "shell/system_opener.h"

namespace tobrenn {

QList<Command> OpenerFacility::commands() {
    const auto open = [this](const char *name, const char *argument) {
        // Captured by value because the command runs after this lambda has returned.
        const QString key = QString::fromLatin1(argument);
        return syncCommand(QString::fromLatin1(name), {{key, ArgType::String}},
                           [this, key](const QJsonObject &args) {
                               m_opener.open(args[key].toString());
                               return QJsonValue();
                           });
    };
    return {open("open_url", "url"), open("open_path", "path")};
}

}  // namespace tobrenn
