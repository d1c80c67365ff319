/*
 * Turns version text into numbers and pre-release identifiers, and orders the results. One regular
 * expression decides what is well formed, so the comparison can rely on identifiers that are not
 * empty and on numbers without leading zeros. Build metadata is matched but not stored, so
 * versions that differ only there compare equal.
 */
#include "semantic_version.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace tobrenn {
namespace {

bool isNumeric(const QString &identifier) {
    // True for empty text as well, but the grammar lets no empty identifier through.
    return std::all_of(identifier.cbegin(), identifier.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Numeric identifiers sort numerically and before alphanumeric ones, which sort as ASCII text.
std::strong_ordering compareIdentifiers(const QString &left, const QString &right) {
    const bool leftNumeric = isNumeric(left);
    const bool rightNumeric = isNumeric(right);
    // Without leading zeros, the longer number is the larger; this holds past 64 bits too.
    if (leftNumeric && rightNumeric && left.size() != right.size())
        return left.size() <=> right.size();
    if (leftNumeric != rightNumeric)
        return leftNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    // The sign of the text comparison becomes an ordering. Two numbers get here only with equal
    // length, where text order is number order: "12" before "13".
    return left.compare(right) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text, QString *reason) {
    static const QRegularExpression grammar = [] {
        const QString number = QStringLiteral("(0|[1-9][0-9]*)");
        // A leading zero is refused in a pure number but not in a mixed identifier: "01" fails,
        // "01a" passes.
        const QString preReleasePart = QStringLiteral("(?:0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*)");
        const QString buildPart = QStringLiteral("[0-9A-Za-z-]+");
        // Anchored, so the whole text must match. Groups 1 to 3 are the numbers and group 4 the
        // pre-release without its hyphen.
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QStringLiteral("v?%1\\.%1\\.%1(?:-(%2(?:\\.%2)*))?(?:\\+%3(?:\\.%3)*)?")
                .arg(number, preReleasePart, buildPart)));
    }();
    const QRegularExpressionMatch match = grammar.match(text);
    const auto fail = [&](const QString &why) -> std::optional<SemanticVersion> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (!match.hasMatch())
        return fail(QStringLiteral("`%1` is not a semantic version (major.minor.patch)").arg(text));

    SemanticVersion version;
    // The grammar sets no limit on digits, so the conversion has to catch overflow:
    // 18446744073709551616 is one too many for 64 bits.
    bool ok[3] = {};
    version.m_major = match.captured(1).toULongLong(&ok[0]);
    version.m_minor = match.captured(2).toULongLong(&ok[1]);
    version.m_patch = match.captured(3).toULongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return fail(QStringLiteral("`%1` has a number too large").arg(text));
    if (match.hasCaptured(4))
        version.m_preRelease = match.captured(4).split(QLatin1Char('.'));
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion &other) const {
    if (const auto order =
            std::tie(m_major, m_minor, m_patch) <=> std::tie(other.m_major, other.m_minor, other.m_patch);
        order != 0)
        return order;
    // A release outranks its pre-releases.
    if (m_preRelease.isEmpty() != other.m_preRelease.isEmpty())
        return m_preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    const qsizetype common = std::min(m_preRelease.size(), other.m_preRelease.size());
    for (qsizetype i = 0; i < common; ++i)
        if (const auto order = compareIdentifiers(m_preRelease[i], other.m_preRelease[i]); order != 0)
            return order;
    // With all shared identifiers equal, the longer list wins: "1.0.0-alpha" sorts before
    // "1.0.0-alpha.1".
    return m_preRelease.size() <=> other.m_preRelease.size();
}

}  // namespace tobrenn
