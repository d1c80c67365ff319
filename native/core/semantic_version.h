#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace tobrenn {

// A semantic version (semver.org 2.0), ordered by precedence: build metadata is ignored and a
// pre-release sorts before its release ("1.2.0-rc.1" < "1.2.0").
class SemanticVersion final {
public:
    SemanticVersion() = default;  // 0.0.0

    // Reads "1.2.3", "1.2.3-beta.2+build.7"; a leading "v" is allowed, as release tags carry one.
    // Without a value, `reason` (when given) says what is wrong.
    static std::optional<SemanticVersion> parse(const QString &text, QString *reason = nullptr);

    std::strong_ordering operator<=>(const SemanticVersion &other) const;
    bool operator==(const SemanticVersion &other) const { return (*this <=> other) == 0; }

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_preRelease;
};

}  // namespace tobrenn
