/*
 * Turns a corpus size into a repeatable plan: the sermons first, then the citation rows that point
 * from one to another. planSermons() fills m_sermons in number order and m_activeNumbers beside
 * it; planConcordances() then walks the finished sermons and calls citation(), which reads both
 * lists. Each pass has its own Random seeded from kCorpusSeed, so extra draws in one do not shift
 * the stream of the other. Within a pass, adding, removing or reordering a draw changes what is
 * drawn after it.
 */
#include "corpus.h"

#include "phrasebank.h"
#include "random.h"

#include <numeric>

namespace tobrenn::contentgen {
namespace {

constexpr quint64 kCorpusSeed = 0x70B2E44A1EC0FFEEULL;

}  // namespace

// Citations are picked from the finished sermons and active numbers, so the concordances must be
// planned second.
Corpus::Corpus(const CorpusSize &size) {
    planSermons(size);
    planConcordances();
}

QStringList Corpus::languageCoverNames() {
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("cover_%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

QString Corpus::commonCoverName() {
    return QStringLiteral("cover_common");
}

// Stream 0 belongs to planSermons() and stream quint64(-1) to planConcordances(). Sermon numbers
// start at 1, so a sermon's own stream is neither of them.
quint64 Corpus::sermonSeed(int number) {
    return Random::seedFor(kCorpusSeed, quint64(number));
}

void Corpus::planSermons(const CorpusSize &size) {
    Random random(Random::seedFor(kCorpusSeed, 0));
    const QStringList covers = languageCoverNames();

    // Titles are dealt from a shuffled deck so that neighbouring sermons read differently.
    std::vector<int> titles(PhraseBank::kTitleHeads * PhraseBank::kTitleTails);
    std::iota(titles.begin(), titles.end(), 0);
    // Swapping in place keeps each title index in the deck exactly once. A title repeats only when
    // there are more sermons than titles and the modulo below starts the deck again.
    for (int i = int(titles.size()) - 1; i > 0; --i)
        std::swap(titles[i], titles[random.below(i + 1)]);

    QDate date(1952, 3, 2);
    const int total = size.activeSermons + size.inactiveSermons;
    for (int number = 1; number <= total; ++number) {
        SermonPlan sermon;
        sermon.number = number;
        sermon.active = number <= size.activeSermons;
        date = date.addDays(random.between(1, 10));
        sermon.date = date;
        sermon.titleIndex = titles[(number - 1) % titles.size()];
        sermon.firstVerse = number == kWithoutFirstVerse ? 2 : 1;
        sermon.verseCount = random.between(size.minVerses, size.maxVerses);
        sermon.hasAudio = !random.chance(15);
        // Drawn for every sermon before the fixed numbers are tested; picking a cover costs a
        // further draw only in the last branch.
        const bool hasCover = random.chance(30);
        if (number == kCommonCover)
            sermon.cover = commonCoverName();
        else if (number == kMissingCover)
            sermon.cover = QStringLiteral("cover_missing");
        else if (hasCover || number == kImageAfterText)
            sermon.cover = random.pick(covers);
        m_sermons.push_back(sermon);
        if (sermon.active)
            m_activeNumbers.push_back(number);
    }

    // A second pass, because a related sermon may have a higher number than the one naming it. The
    // target is active and never the sermon itself, so the inner loop needs another active sermon
    // to end.
    for (SermonPlan &sermon : m_sermons) {
        if (!random.chance(30) && sermon.number != kImageAfterText)
            continue;
        do
            sermon.seeAlso = random.pick(m_activeNumbers);
        while (sermon.seeAlso == sermon.number);
    }
}

// Citations point at other active sermons, at verses that exist, in the forms readers write:
// "[Tb.12v3]", "[Tb.12v3-5]", "[Tb.12v3-5, 8]", "[Tb.12v 3 - 5, 8]" and "[Tb.12v3, 8]".
QString Corpus::citation(Random &random, int citingSermon) const {
    int target;
    do
        target = random.pick(m_activeNumbers);
    while (target == citingSermon);
    const SermonPlan &cited = sermon(target);

    // Both ends are cut off at the last verse. With last verse 12, first 10 and a draw of 4,
    // rangeEnd is 12 and further is 12 too, so the forms with a third number drop it and give
    // "10-12".
    const int first = random.between(cited.firstVerse, cited.lastVerse());
    const int rangeEnd = std::min(cited.lastVerse(), first + random.between(1, 4));
    const int further = std::min(cited.lastVerse(), rangeEnd + random.between(1, 6));
    QString verses;
    // The last verse can only be cited alone, since no range can start there. In the other cases
    // first < rangeEnd <= further, so a range never has equal ends.
    switch (first == cited.lastVerse() ? 0 : random.below(5)) {
        case 0:
            verses = QString::number(first);
            break;
        case 1:
            verses = QStringLiteral("%1-%2").arg(first).arg(rangeEnd);
            break;
        case 2:
            verses = further > rangeEnd ? QStringLiteral("%1-%2, %3").arg(first).arg(rangeEnd).arg(further)
                                        : QStringLiteral("%1-%2").arg(first).arg(rangeEnd);
            break;
        case 3:
            verses = further > rangeEnd ? QStringLiteral(" %1 - %2, %3").arg(first).arg(rangeEnd).arg(further)
                                        : QStringLiteral(" %1 - %2").arg(first).arg(rangeEnd);
            break;
        default:
            verses = QStringLiteral("%1, %2").arg(first).arg(std::max(further, rangeEnd));
            break;
    }
    return QStringLiteral("[Tb.%1v%2]").arg(target).arg(verses);
}

void Corpus::planConcordances() {
    Random random(Random::seedFor(kCorpusSeed, quint64(-1)));
    for (const SermonPlan &sermon : m_sermons) {
        if (!sermon.active)
            continue;
        for (int verse = sermon.firstVerse; verse <= sermon.lastVerse(); ++verse) {
            if (!random.chance(7))
                continue;
            // Now and then a verse has its references spread over two rows.
            for (int rows = random.chance(15) ? 2 : 1; rows > 0; --rows) {
                QStringList citations;
                for (int count = random.between(1, 3); count > 0; --count)
                    citations << citation(random, sermon.number);
                m_concordances.push_back({sermon.number, verse, citations.join(QLatin1Char(' '))});
            }
        }
    }
}

}  // namespace tobrenn::contentgen
