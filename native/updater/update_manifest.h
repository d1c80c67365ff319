#pragma once

#include "core/semantic_version.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tobrenn {

// An update endpoint's answer, reduced to this platform's package.
struct UpdateManifest {
    QString version;  // as the manifest writes it
    SemanticVersion semanticVersion;
    std::optional<QString> notes;
    std::optional<QString> pubDate;  // RFC 3339, as written
    QUrl url;                        // the package
    QString signature;               // base64 of the package's whole .minisig file

    // Reads the manifest for `platformKey` ("linux-x86_64"): from `platforms` when present, else
    // from the top-level `url` and `signature`. Throws UpdateError with the reason.
    static UpdateManifest parse(const QByteArray &json, const QString &platformKey);
};

}  // namespace tobrenn
