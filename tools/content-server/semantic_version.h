#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace tobrenn::contentserver {

// "MAJOR.MINOR.PATCH[-pre.release][+build]", ordered by semantic-versioning precedence (the
// build part does not count).
class SemanticVersion final {
public:
    static std::optional<SemanticVersion> parse(const QString &text);

    std::strong_ordering operator<=>(const SemanticVersion &other) const;
    bool operator==(const SemanticVersion &other) const { return (*this <=> other) == 0; }

private:
    SemanticVersion(QList<quint64> core, QStringList preRelease)
        : m_core(std::move(core)), m_preRelease(std::move(preRelease)) {}

    QList<quint64> m_core;  // major, minor, patch
    QStringList m_preRelease;
};

}  // namespace tobrenn::contentserver
