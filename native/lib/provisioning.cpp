#include "provisioning.h"

#include "core/durable_file.h"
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

const QStringList kShippedLocales = {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es"),
                                     QStringLiteral("pt")};

fs::path toPath(const QString &path) {
    return fs::path(path.toStdU16String());
}

QString fromPath(const fs::path &path) {
    return QString::fromStdU16String(path.u16string());
}

void say(const QString &line) {
    qCInfo(logProvisioning).noquote() << line;
}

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

// Both go through a file beside the target that is synced, renamed over it, and the folder synced:
// the target is the old file or the whole new one, never a part, also after a power cut.
QString copyWhole(const QString &source, const fs::path &target) {
    return copyFileDurably(source, fromPath(target));
}

QString writeMarker(const fs::path &marker, const QString &version) {
    return writeFileDurably(fromPath(marker), version.toUtf8());
}

// Makes the folder and drops the old target, so a failed copy leaves no database behind.
fs::path clearedTarget(const fs::path &folder, const QString &fileName) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path target = folder / toPath(fileName);
    fs::remove(target, ignored);
    return target;
}

enum class Copied { All, NotAll, EndOfStep };

Copied copyShippedDatabases(const ProvisioningEnvironment &environment, const fs::path &dataDir) {
    bool all = true;
    for (const QString &locale : kShippedLocales) {
        const QString fileName = QStringLiteral("zefira_%1.db").arg(locale);
        const fs::path target = clearedTarget(dataDir / toPath(locale), fileName);
        const auto source =
            environment.resolveResource(QStringLiteral("resources/%1/%2").arg(locale, fileName));
        if (!source) {
            say(QStringLiteral("⚠️ Resource for locale '%1' not found, skipping").arg(locale));
            all = false;
            continue;
        }
        if (const QString error = copyWhole(*source, target); !error.isEmpty()) {
            say(QStringLiteral("⚠️ Failed to copy %1: %2").arg(*source, error));
            all = false;
        } else if (environment.provisioned) {
            environment.provisioned(fromPath(target));
        }
    }

    const fs::path target = clearedTarget(dataDir / "common", QStringLiteral("common.db"));
    const auto source = environment.resolveResource(QStringLiteral("resources/common/common.db"));
    if (!source) {
        say(QStringLiteral("⚠️ common.db resource not found, skipping common database"));
        return Copied::EndOfStep;
    }
    if (const QString error = copyWhole(*source, target); !error.isEmpty()) {
        say(QStringLiteral("⚠️ Failed to copy common.db: %1").arg(error));
        all = false;
    }
    return all ? Copied::All : Copied::NotAll;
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
    const fs::file_status markerStatus = fs::symlink_status(marker, ignored);
    bool provision = true;
    if (!fs::exists(markerStatus)) {
        say(QStringLiteral("🆕 App run for the first time"));
    } else if (!fs::is_regular_file(markerStatus)) {
        // A marker that can never be written would make every start replace the databases.
        say(QStringLiteral("⚠️ version.txt is not a file, skipping migration"));
        provision = false;
    } else if (readMarker(marker) != environment.version) {
        say(QStringLiteral("⬆️ App updated (version changed)"));
    } else {
        say(QStringLiteral("🔁 App started normally (no migration needed)"));
        provision = false;
    }

    if (provision) {
        // The marker says the copies of its version are whole; once the first of them is touched
        // it would say so falsely, and a start killed part way followed by a start of the version
        // it names (going back to it) would take missing databases for provisioned ones. Emptied,
        // it names no version, and the next start still counts as an update.
        if (fs::exists(markerStatus))
            writeFileDurably(fromPath(marker), {});
        switch (copyShippedDatabases(environment, dataDir)) {
            case Copied::EndOfStep:
                return;  // the next start tries again: no marker, no closing lines
            case Copied::NotAll:
                // The marker stays as it was, so the next start tries again.
                say(QStringLiteral("⚠️ Provisioning failed; it will be tried again at the next start"));
                break;
            case Copied::All:
                if (const QString error = writeMarker(marker, environment.version); !error.isEmpty())
                    say(QStringLiteral("⚠️ Failed to update version.txt: %1").arg(error));
                say(QStringLiteral("✅ Databases migrated successfully!"));
                break;
        }
    }
    say(QStringLiteral("should run migration: %1")
            .arg(provision ? QStringLiteral("true") : QStringLiteral("false")));
}

ProvisioningEnvironment systemProvisioningEnvironment(const QString &version, const QString &appDataDir,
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
            const bool climbsOut = cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"));
            if (resourceDir.isEmpty() || QDir::isAbsolutePath(relativePath) || climbsOut)
                return std::nullopt;
            return QDir(resourceDir).filePath(cleaned);
        },
    };
}

}  // namespace tobrenn
