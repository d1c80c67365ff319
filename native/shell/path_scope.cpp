/*
 * Turns a path given by a caller into the link-free path it may use, or throws a CommandError that
 * says why not. The constructor expands folder variables and splits the patterns into segments; if
 * none is left, it stores a reason that resolve then gives for each path it would otherwise look
 * at. resolve normalises before it asks allows, since the patterns are compared as text. Callers
 * must open the path that resolve returns, not the one they passed in.
 */
#include "path_scope.h"

#include "base_directories.h"
#include "command.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tobrenn {
namespace {

struct Variable {
    const char *name;
    const char *folder;  // as the page names it
    // A pointer to member, so that this constant table can be read against whichever
    // BaseDirectories the constructor is given.
    QString BaseDirectories::*value;
};

const Variable kVariables[] = {
    {"$APPDATA", "AppData", &BaseDirectories::appData},
    {"$DOWNLOAD", "Download", &BaseDirectories::download},
    {"$AUDIO", "Audio", &BaseDirectories::audio},
    {"$HOME", "Home", &BaseDirectories::home},
};

// Empty parts are dropped, so "/a//b/" and "/a/b" both give a, b.
QStringList segmentsOf(const QString &path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool segmentMatches(const QString &pattern, const QString &segment) {
    if (pattern == u"*")
        return true;
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
        return pattern == segment;
    // The expression is anchored, so "*.db" has to fit the whole segment: "x.db" matches,
    // "x.db.bak" does not.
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
    // The bounds test comes first because path[s] must not be read once the path has run out.
    return s < path.size() && segmentMatches(pattern[p], path[s]) && matches(pattern, p + 1, path, s + 1);
}

}  // namespace

PathScope::PathScope(const QStringList &patterns, const BaseDirectories &directories) {
    QStringList unknown;
    for (const QString &pattern : patterns) {
        const auto variable = std::ranges::find_if(kVariables, [&](const Variable &candidate) {
            return pattern.startsWith(QLatin1String(candidate.name));
        });
        QString absolute = pattern;
        if (variable != std::end(kVariables)) {
            const QString &folder = directories.*(variable->value);
            if (folder.isEmpty()) {
                unknown << QStringLiteral("the %1 folder is not known on this system")
                               .arg(QLatin1String(variable->folder));
                // One unknown folder costs only its own patterns; the message collected here is
                // used only if no pattern remains.
                continue;
            }
            absolute = normalise(folder) + pattern.mid(qstrlen(variable->name));
        }
        m_patterns.push_back(Pattern{segmentsOf(absolute)});
    }
    if (m_patterns.empty()) {
        // Two patterns under the same unknown folder add the same message twice; the reader should
        // see it once.
        unknown.removeDuplicates();
        m_unreachable = !directories.unknownReason.isEmpty() ? directories.unknownReason
                        : !unknown.isEmpty()                 ? unknown.join(QStringLiteral("; "))
                                                             : QStringLiteral("the scope is empty");
    }
}

QString PathScope::resolve(const QString &path) const {
    // Tested before the other checks, and the message leaves the path out, so the control
    // character is not echoed in it.
    if (holdsControlCharacter(path))
        throw CommandError(QStringLiteral("refusing a path that holds a control character"));
    if (!m_unreachable.isEmpty())
        throw CommandError(QStringLiteral("no file can be reached: %1").arg(m_unreachable));
    // Qt takes ":/..." for one of the program's own resources, which are no files of the reader.
    if (!QDir::isAbsolutePath(path) || path.startsWith(u':'))
        throw CommandError(QStringLiteral("path must be absolute: `%1`").arg(path));
    const QString normalised = normalise(path);
    // An empty result means a loop of links. It is refused before allows sees it, because an empty
    // path has no segments and a lone "**" would match that.
    if (normalised.isEmpty() || !allows(normalised))
        throw CommandError(QStringLiteral("forbidden path: %1").arg(path));
    return normalised;
}

bool PathScope::allows(const QString &normalisedPath) const {
    const QStringList path = segmentsOf(normalisedPath);
    return std::ranges::any_of(m_patterns,
                               [&](const Pattern &pattern) { return matches(pattern.segments, 0, path, 0); });
}

// Climbs from the path to the deepest ancestor that exists, resolves that, then puts the missing
// names back. If /a links to /b and /b/new does not exist, /a/new gives /b/new, so a file about to
// be created is checked where it would really land.
QString PathScope::normalise(const QString &absolutePath) {
    QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(absolutePath));
    // Resolve links in the deepest part that exists; what does not exist yet cannot be a link. A
    // dangling link is followed by hand, since writing through it would create its target.
    for (int hops = 0; hops < 40; ++hops) {
        QString existing = cleaned;
        QStringList missing;
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            const QFileInfo info(existing);
            // The path is its own parent, so there is nothing further up to resolve.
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
        missing.prepend(found.symLinkTarget());
        // The link's target takes the link's place in front of the missing names; it may itself be
        // a link or be absent, hence another round.
        cleaned = QDir::cleanPath(missing.join(QLatin1Char('/')));
    }
    return {};  // a loop of links
}

// Covers 0x00 to 0x1f, such as tab and newline, and 0x7f; a space, 0x20, is accepted.
bool PathScope::holdsControlCharacter(const QString &path) {
    return std::ranges::any_of(path, [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

}  // namespace tobrenn
