#pragma once

#include "download/http_transfer.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace tobrenn {

// What the command line may override for development and tests.
struct LaunchOptions {
    QString contentApiBase;
    QStringList updateEndpoints;
    QString updaterPublicKey;  // base64 of the whole minisign .pub file
    // How long a download may receive nothing before it fails; tests shorten it.
    std::chrono::milliseconds downloadStallLimit = kStallLimit;

    // Starts from the built-in settings; options the program does not know (the web engine's
    // own, Qt's) are left alone.
    static LaunchOptions parse(const QStringList &arguments);
};

}  // namespace tobrenn
