#include "download_paths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace tobrenn {
namespace {

// Index where the last component starts; native separators count ('\' too on Windows).
qsizetype nameStart(const QString &path) {
    return QDir::fromNativeSeparators(path).lastIndexOf(QLatin1Char('/')) + 1;
}

QString randomPart() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return part;
}

}  // namespace

QString downloadFileName(const QString &targetPath) {
    const QString name = targetPath.mid(nameStart(targetPath));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString openTemporaryBeside(QFile &file, const QString &targetPath) {
    QString error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(QStringLiteral("%1.%2.tmp").arg(targetPath, randomPart()));
        // NewOnly: created here or not at all, never someone else's file reused.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return {};
        error = file.errorString();
        if (!file.exists())
            break;
    }
    file.setFileName(QString());
    return error;
}

}  // namespace tobrenn
