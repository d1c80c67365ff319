#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tobrenn {

struct BaseDirectories;

// Decides whether a file-system path is inside the allowed patterns. Paths are made absolute and
// normalised first ("..", ".", symbolic links of the part that exists), so neither traversal nor a
// link can lead outside.
class FileSystemScope final {
public:
    FileSystemScope(const QStringList &patterns, const BaseDirectories &directories);

    bool allows(const QString &normalisedPath) const;

    // The absolute, link-free form of an absolute path; the form that checks and operations use.
    static QString normalise(const QString &absolutePath);

private:
    struct Pattern {
        QStringList segments;  // of the normalised root, then "*" or "**" segments
    };
    std::vector<Pattern> m_patterns;
};

}  // namespace tobrenn
