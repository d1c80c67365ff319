#pragma once

#include <QString>
#include <QStringList>

namespace tobrenn {

// What the command line may override for development and tests.
struct LaunchOptions {
    QString contentApiBase;
    QStringList updateEndpoints;
    QString updaterPublicKey;  // base64 of the whole minisign .pub file

    // Starts from the built-in settings; options the program does not know (the web engine's
    // own, Qt's) are left alone.
    static LaunchOptions parse(const QStringList &arguments);
};

}  // namespace tobrenn
