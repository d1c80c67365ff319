#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tobrenn {

struct BaseDirectories;

// Where the page may reach through one kind of command: patterns over the user's folders, "*"
// within one folder, "**" at any depth ("$APPDATA/**"). Every path a command takes from the page
// goes through resolve(), and the command then touches exactly the path resolve() answers, so what
// was checked is what is touched.
class PathScope final {
public:
    PathScope(const QStringList &patterns, const BaseDirectories &directories);

    // The absolute path, cleaned of "." and "..", with the links of its existing part resolved,
    // when it lies inside the scope. Throws CommandError, before anything else is looked at, for a
    // path holding a control character (U+0000 to U+001F, U+007F): a NUL would cut the path short
    // further down. Then for a relative path, a path outside the scope, and every path when the
    // scope's folders are not known on this system.
    QString resolve(const QString &path) const;

    bool allows(const QString &normalisedPath) const;

    // The absolute, link-free form of an absolute path; empty for a loop of links.
    static QString normalise(const QString &absolutePath);
    static bool holdsControlCharacter(const QString &path);

private:
    struct Pattern {
        QStringList segments;  // of the normalised root, then "*" or "**" segments
    };
    std::vector<Pattern> m_patterns;
    QString m_unreachable;  // why no pattern is left, when none is
};

}  // namespace tobrenn
