#include "provisioning.h"

#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tobrenn {
namespace {

namespace fs = std::filesystem;

const QStringList kShippedLocales = {QStringLiteral("fr"), QStringLiteral("en"),
                                     QStringLiteral("es"), QStringLiteral("pt")};

fs::path toPath(const QString &path) { return fs::path(path.toStdU16String()); }

QString fromPath(const fs::path &path) { return QString::fromStdU16String(path.u16string()); }

QString errorText(const std::error_code &error) { return QString::fromStdString(error.message()); }

void say(const QString &line) { qCInfo(logProvisioning).noquote() << line; }

// The marker's text, trimmed; empty when it cannot be read or is not UTF-8.
QString readMarker(const fs::path &marker) {
    QFile file(fromPath(marker));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text.trimmed();
}

// Empty on success, else the system's text.
QString writeMarker(const fs::path &marker, const QString &version) {
    QFile file(fromPath(marker));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(version.toUtf8()) < 0
        || !file.flush())
        return file.errorString();
    return {};
}

// Makes the folder and drops the old target, so a failed copy leaves no database behind.
fs::path clearedTarget(const fs::path &folder, const QString &fileName) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path target = folder / toPath(fileName);
    fs::remove(target, ignored);
    return target;
}

std::error_code copyReplacing(const QString &source, const fs::path &target) {
    std::error_code error;
    fs::copy_file(toPath(source), target, fs::copy_options::overwrite_existing, error);
    return error;
}

// Copies the shipped databases; false when the whole step has to end before the marker.
bool copyShippedDatabases(const ProvisioningEnvironment &environment, const fs::path &dataDir) {
    for (const QString &locale : kShippedLocales) {
        const QString fileName = QStringLiteral("zefira_%1.db").arg(locale);
        const fs::path target = clearedTarget(dataDir / toPath(locale), fileName);
        const auto source =
            environment.resolveResource(QStringLiteral("resources/%1/%2").arg(locale, fileName));
        if (!source) {
            say(
                QStringLiteral("⚠️ Resource for locale '%1' not found, skipping").arg(locale));
            continue;
        }
        if (const std::error_code error = copyReplacing(*source, target))
            say(
                QStringLiteral("⚠️ Failed to copy %1: %2").arg(*source, errorText(error)));
    }

    const fs::path target = clearedTarget(dataDir / "common", QStringLiteral("common.db"));
    const auto source = environment.resolveResource(QStringLiteral("resources/common/common.db"));
    if (!source) {
        say(
            QStringLiteral("⚠️ common.db resource not found, skipping common database"));
        return false;
    }
    if (const std::error_code error = copyReplacing(*source, target))
        say(
            QStringLiteral("⚠️ Failed to copy common.db: %1").arg(errorText(error)));
    return true;
}

}  // namespace

void provisionDatabases(const ProvisioningEnvironment &environment) {
    fs::path dataDir;
    try {
        dataDir = toPath(environment.appDataDir());
    } catch (const std::exception &error) {
        say(QStringLiteral("⚠️ Failed to get app data dir: %1, skipping migration")
                            .arg(QString::fromUtf8(error.what())));
        return;
    }
    std::error_code ignored;
    fs::create_directories(dataDir, ignored);

    const fs::path marker = dataDir / "version.txt";
    bool provision = true;
    if (!fs::exists(marker, ignored)) {
        say(QStringLiteral("🆕 App run for the first time"));
    } else if (readMarker(marker) != environment.version) {
        say(QStringLiteral("⬆️ App updated (version changed)"));
    } else {
        say(QStringLiteral("🔁 App started normally (no migration needed)"));
        provision = false;
    }

    if (provision) {
        if (!copyShippedDatabases(environment, dataDir))
            return;  // the next start tries again: no marker, no closing lines
        if (const QString error = writeMarker(marker, environment.version); !error.isEmpty())
            say(QStringLiteral("⚠️ Failed to update version.txt: %1").arg(error));
        say(QStringLiteral("✅ Databases migrated successfully!"));
    }
    say(QStringLiteral("should run migration: %1")
                        .arg(provision ? QStringLiteral("true") : QStringLiteral("false")));
}

ProvisioningEnvironment systemProvisioningEnvironment(const QString &version,
                                                      const QString &appDataDir,
                                                      const QString &resourceDir) {
    return {
        version,
        [appDataDir] {
            if (appDataDir.isEmpty())
                throw std::runtime_error("no application-data location is known on this system");
            return appDataDir;
        },
        [resourceDir](const QString &relativePath) -> std::optional<QString> {
            const QString cleaned = QDir::cleanPath(relativePath);
            const bool climbsOut =
                cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"));
            if (resourceDir.isEmpty() || QDir::isAbsolutePath(relativePath) || climbsOut)
                return std::nullopt;
            return QDir(resourceDir).filePath(cleaned);
        },
    };
}

}  // namespace tobrenn
