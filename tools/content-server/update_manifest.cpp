/*
 * Decides whether an updates folder has something newer than the caller's version and prepares its
 * manifest for sending. The manifest is read and its version compared first; only a newer one has
 * its package entries rewritten, at the top level and then per platform. Results are built on
 * copies of the JSON, so the files on disk stay as they are.
 */
#include "update_manifest.h"

#include "core/semantic_version.h"
#include "local_files.h"

#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

namespace tobrenn::contentserver {

namespace {

const QString kUrl = QStringLiteral("url");
const QString kSignature = QStringLiteral("signature");

// An entry with no url or with an absolute one comes back untouched, which also means that no
// signature is looked up for it.
QJsonObject withPackageAddress(QJsonObject entry, const QString &updatesDir, const QString &packagesUrl) {
    const QString package = entry.value(kUrl).toString();
    if (package.isEmpty() || package.contains(QStringLiteral("://")))
        return entry;
    // The slash is exempt from encoding so that subfolders survive: "win/app 1.exe" becomes
    // "win/app%201.exe" under packagesUrl. The signature lookup below uses the unencoded name,
    // since that is the name on disk.
    entry[kUrl] = packagesUrl + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(package, "/"));
    if (!entry.contains(kSignature)) {
        if (const auto signatureFile = fileInside(updatesDir, package + QStringLiteral(".minisig")))
            entry[kSignature] = QString::fromLatin1(readWholeFile(*signatureFile).toBase64());
    }
    return entry;
}

}  // namespace

std::optional<QJsonObject> offeredUpdate(const QString &updatesDir, const SemanticVersion &current,
                                         const QString &packagesUrl) {
    const std::optional<QString> manifestPath = fileInside(updatesDir, QStringLiteral("manifest.json"));
    if (!manifestPath)
        return std::nullopt;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(readWholeFile(*manifestPath), &parseError);
    if (!document.isObject())
        throw std::runtime_error("manifest.json is not a JSON object: " +
                                 parseError.errorString().toStdString());
    QJsonObject manifest = document.object();
    const QString versionText = manifest.value(QStringLiteral("version")).toString();
    const std::optional<SemanticVersion> version = SemanticVersion::parse(versionText);
    if (!version)
        throw std::runtime_error("manifest.json: version \"" + versionText.toStdString() +
                                 "\" is not a semantic version");
    // An equal version counts as nothing to offer, so a program that is up to date is not told to
    // install itself again.
    if (*version <= current)
        return std::nullopt;

    manifest = withPackageAddress(manifest, updatesDir, packagesUrl);
    // toObject returns a copy, so the edited platforms must be stored back into the manifest. The
    // emptiness check keeps a manifest without platforms from gaining an empty key.
    QJsonObject platforms = manifest.value(QStringLiteral("platforms")).toObject();
    for (auto platform = platforms.begin(); platform != platforms.end(); ++platform)
        *platform = withPackageAddress(platform->toObject(), updatesDir, packagesUrl);
    if (!platforms.isEmpty())
        manifest[QStringLiteral("platforms")] = platforms;
    return manifest;
}

}  // namespace tobrenn::contentserver
