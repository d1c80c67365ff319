/*
 * Feeds range headers and file sizes to ByteRange::parse() and compares the kind and the bounds it
 * answers. The rows separate a well-formed range that the file cannot satisfy from a header that
 * is refused for its form.
 */
#include "shell/byte_range.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

using Kind = ByteRange::Kind;

// Lets a failed comparison print "Part" or "Refused" instead of a bare number.
const char *nameOf(Kind kind) {
    switch (kind) {
        case Kind::Whole:
            return "Whole";
        case Kind::Part:
            return "Part";
        case Kind::Unsatisfiable:
            return "Unsatisfiable";
        case Kind::Refused:
            return "Refused";
    }
    return "?";
}

TEST(ByteRangeTest, takesOnePlainRangeAndRefusesTheRest) {
    // Bounds are inclusive: "bytes=-100" of 1000 bytes means the last hundred, 900 to 999. An
    // empty file taken whole has last = -1, so last - first + 1 still gives a length of 0.
    // Eighteen nines fit a qint64 and are merely past the end; nineteen do not fit and are
    // refused.
    const struct {
        const char *header;
        qint64 size;
        Kind kind;
        qint64 first;
        qint64 last;
    } cases[] = {
        {"", 1000, Kind::Whole, 0, 999},
        {"", 0, Kind::Whole, 0, -1},
        {"bytes=0-", 1000, Kind::Part, 0, 999},
        {"bytes=500-", 1000, Kind::Part, 500, 999},
        {"bytes=500-599", 1000, Kind::Part, 500, 599},
        {"bytes=999-999", 1000, Kind::Part, 999, 999},
        {"bytes=500-5000", 1000, Kind::Part, 500, 999},  // the end is clamped
        {"bytes=-100", 1000, Kind::Part, 900, 999},
        {"bytes=-5000", 1000, Kind::Part, 0, 999},
        {"bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=1000-2000", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=-10", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=999999999999999999-", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=9999999999999999999-", 1000, Kind::Refused, 0, 0},  // past a qint64
        {"bytes=600-500", 1000, Kind::Refused, 0, 0},
        {"bytes=0-1,3-4", 1000, Kind::Refused, 0, 0},
        {"bytes= 500-", 1000, Kind::Refused, 0, 0},
        {"bytes=500-\n", 1000, Kind::Refused, 0, 0},
        {"Bytes=500-", 1000, Kind::Refused, 0, 0},
        {"items=0-5", 1000, Kind::Refused, 0, 0},
        {"bytes=-", 1000, Kind::Refused, 0, 0},
        {"bytes=", 1000, Kind::Refused, 0, 0},
        {"bytes=+5-", 1000, Kind::Refused, 0, 0},
        {"bytes=\xd9\xa5-", 1000, Kind::Refused, 0, 0},  // a digit of another script
    };
    for (const auto &c : cases) {
        const ByteRange range = ByteRange::parse(c.header, c.size);
        EXPECT_STREQ(nameOf(range.kind), nameOf(c.kind)) << c.header << " of " << c.size;
        // The other kinds carry no range, so the zeros in their rows are never compared.
        if (range.kind == Kind::Part || range.kind == Kind::Whole) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.last, c.last) << c.header;
        }
    }
}

}  // namespace
}  // namespace tobrenn
