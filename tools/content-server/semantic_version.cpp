/*
 * Turns a version text into three numbers and a list of pre-release identifiers, and orders two
 * such versions. The constructor is private, so values made from text come through parse, and the
 * comparison can rely on a three-part core and well-formed identifiers.
 */
#include "semantic_version.h"

#include <QRegularExpression>

#include <algorithm>

namespace tobrenn::contentserver {

namespace {

std::optional<quint64> numericIdentifier(const QString &identifier) {
    bool isNumber = false;
    const quint64 value = identifier.toULongLong(&isNumber);
    return isNumber ? std::optional(value) : std::nullopt;
}

// Numeric identifiers compare as numbers and sort before alphanumeric ones.
std::strong_ordering compareIdentifiers(const QString &left, const QString &right) {
    const std::optional<quint64> leftNumber = numericIdentifier(left);
    const std::optional<quint64> rightNumber = numericIdentifier(right);
    if (leftNumber && rightNumber)
        return *leftNumber <=> *rightNumber;
    if (leftNumber || rightNumber)
        return leftNumber ? std::strong_ordering::less : std::strong_ordering::greater;
    // QString::compare returns an int, whose sign becomes the ordering here.
    return left.compare(right) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text) {
    // Groups 1 to 3 capture the core and group 4 the pre-release; the build part has no capturing
    // group and is dropped.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
        R"((?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?)"
        R"((?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?)")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QList<quint64> core;
    for (int part = 1; part <= 3; ++part) {
        const std::optional<quint64> number = numericIdentifier(match.captured(part));
        if (!number)
            return std::nullopt;  // too large
        core.append(*number);
    }
    const QString preRelease = match.captured(4);
    // Splitting an empty text would give one empty identifier, and the comparison would then take
    // a release for a pre-release.
    return SemanticVersion(core, preRelease.isEmpty() ? QStringList() : preRelease.split(u'.'));
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion &other) const {
    if (const auto order = std::lexicographical_compare_three_way(
            m_core.begin(), m_core.end(), other.m_core.begin(), other.m_core.end());
        order != 0)
        return order;
    // A pre-release comes before its release.
    if (m_preRelease.isEmpty() || other.m_preRelease.isEmpty())
        return m_preRelease.isEmpty() <=> other.m_preRelease.isEmpty();
    // If one list begins the other, the shorter sorts first: alpha before alpha.1. Numbers compare
    // by value, so rc.2 comes before rc.10.
    return std::lexicographical_compare_three_way(m_preRelease.begin(), m_preRelease.end(),
                                                  other.m_preRelease.begin(),
                                                  other.m_preRelease.end(), compareIdentifiers);
}

}  // namespace tobrenn::contentserver
