/*
 * Checks how semantic versions are ordered and which texts the parser turns down. Both tests go
 * through SemanticVersion::parse: one compares neighbours in an ascending list, the other expects
 * an empty optional for each malformed text.
 */
#include "semantic_version.h"

#include <gtest/gtest.h>

namespace tobrenn::contentserver {
namespace {

SemanticVersion version(const char *text) {
    const std::optional<SemanticVersion> parsed = SemanticVersion::parse(QString::fromLatin1(text));
    EXPECT_TRUE(parsed) << text;
    // EXPECT_TRUE records a failure but does not leave the function, so an unparsed text still
    // needs a valid value to return.
    return parsed.value_or(*SemanticVersion::parse(QStringLiteral("0.0.0")));
}

TEST(SemanticVersion, ordersByPrecedence) {
    // Each version is older than the next one.
    const char *ascending[] = {"0.9.9",        "1.1.3-alpha",   "1.1.3-alpha.1", "1.1.3-alpha.beta",
                               "1.1.3-beta.2", "1.1.3-beta.11", "1.1.3-rc.1",    "1.1.3",
                               "1.1.4",        "1.2.0",         "1.10.0",        "2.0.0"};
    // Twelve entries give eleven neighbouring pairs; i + 1 keeps the second index inside the
    // array.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i)
        EXPECT_LT(version(ascending[i]), version(ascending[i + 1]))
            << ascending[i] << " < " << ascending[i + 1];
    // Build metadata takes no part in precedence.
    EXPECT_EQ(version("1.1.3+build.7"), version("1.1.3"));
}

TEST(SemanticVersion, refusesOtherShapes) {
    for (const char *text : {"", "1", "1.1", "v1.1.3", "1.1.3.0", "01.1.3", "1.1.3-", "1.1.3-01",
                             "1.1.3 ", "99999999999999999999.0.0"})
        EXPECT_FALSE(SemanticVersion::parse(QString::fromLatin1(text))) << '"' << text << '"';
}

}  // namespace
}  // namespace tobrenn::contentserver
