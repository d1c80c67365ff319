/*
 * Decides whether a path lies inside a list of patterns, which may begin with a folder variable
 * and hold wildcard segments. The constructor turns the patterns into absolute segment lists once,
 * and allows compares a path with them one segment at a time. That comparison reads only the text,
 * not the disk, so a caller passes the path through normalise first and then works on that same
 * result.
 */
#include "file_system_scope.h"

#include "base_directories.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tobrenn {
namespace {

QStringList segmentsOf(const QString &path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString substituteVariables(QString pattern, const BaseDirectories &directories) {
    const std::pair<const char *, const QString *> variables[] = {
        {"$APPDATA", &directories.appData},
        {"$DOWNLOAD", &directories.download},
        {"$AUDIO", &directories.audio},
        {"$HOME", &directories.home},
    };
    for (const auto &[name, value] : variables) {
        if (!pattern.startsWith(QLatin1String(name)))
            continue;
        // An unknown folder gives an empty string, on which the constructor drops the pattern, so
        // it grants nothing.
        if (value->isEmpty())
            return {};
        // Checked paths have their links resolved, so the folder must too: if /home/u links to
        // /data/u, "$HOME/x" has to become "/data/u/x" to match.
        return FileSystemScope::normalise(*value) + pattern.mid(qstrlen(name));
    }
    return pattern;
}

bool segmentMatches(const QString &pattern, const QString &segment) {
    if (pattern == u"*")
        return true;
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
        return pattern == segment;
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern));
    return wildcard.match(segment).hasMatch();
}

bool matches(const QStringList &pattern, qsizetype p, const QStringList &path, qsizetype s) {
    if (p == pattern.size())
        return s == path.size();
    if (pattern[p] == u"**") {
        for (qsizetype skip = s; skip <= path.size(); ++skip)
            if (matches(pattern, p + 1, path, skip))
                return true;
        return false;
    }
    return s < path.size() && segmentMatches(pattern[p], path[s]) &&
           matches(pattern, p + 1, path, s + 1);
}

}  // namespace

FileSystemScope::FileSystemScope(const QStringList &patterns, const BaseDirectories &directories) {
    for (const QString &pattern : patterns) {
        const QString absolute = substituteVariables(pattern, directories);
        if (!absolute.isEmpty())
            m_patterns.push_back(Pattern{segmentsOf(absolute)});
    }
}

bool FileSystemScope::allows(const QString &normalisedPath) const {
    const QStringList path = segmentsOf(normalisedPath);
    for (const Pattern &pattern : m_patterns)
        if (matches(pattern.segments, 0, path, 0))
            return true;
    return false;
}

QString FileSystemScope::normalise(const QString &absolutePath) {
    QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(absolutePath));
    // Resolve links in the deepest part that exists; what does not exist yet cannot be a link. A
    // dangling link is followed by hand, since writing through it would create its target.
    for (int hops = 0; hops < 40; ++hops) {
        QString existing = cleaned;
        QStringList missing;
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to stop
        // the climb there.
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            const QFileInfo info(existing);
            if (info.path() == existing)
                return cleaned;
            missing.prepend(info.fileName());
            existing = info.path();
        }
        const QFileInfo found(existing);
        if (found.exists()) {
            QString resolved = found.canonicalFilePath();
            for (const QString &segment : missing)
                resolved = QDir(resolved).filePath(segment);
            return resolved;
        }
        // With /a/l pointing to the absent /b/t, /a/l/f becomes /b/t/f, and the next round
        // resolves that.
        missing.prepend(found.symLinkTarget());
        cleaned = QDir::cleanPath(missing.join(QLatin1Char('/')));
    }
    return {};  // a loop of links
}

}  // namespace tobrenn
