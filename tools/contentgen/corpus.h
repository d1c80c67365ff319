#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace tobrenn::contentgen {

class Random;

// Stand-in host of the addresses that nothing here serves: covers and notes. Recordings, documents
// and photos are named against a media base that content-server serves (tools/samplemedia).
inline constexpr char kMediaHost[] = "https://media.prophettobrenn.org";

struct CorpusSize final {
    int activeSermons;
    int inactiveSermons;
    int minVerses;
    int maxVerses;
};

inline constexpr CorpusSize kSampleCorpus{64, 6, 10, 150};
// At least 1,250 sermons and 150,000 verses, for benchmarks.
inline constexpr CorpusSize kLargeCorpus{1230, 20, 120, 150};

struct SermonPlan final {
    int number = 0;
    bool active = true;
    QDate date;
    int titleIndex = 0;
    int firstVerse = 1;
    int verseCount = 0;
    bool hasAudio = false;
    QString cover;    // empty: no image
    int seeAlso = 0;  // number of a related sermon, 0 for none

    int lastVerse() const { return firstVerse + verseCount - 1; }
};

struct ConcordancePlan final {
    int sermonNumber;
    int verseNumber;
    QString citations;  // "[Tb.<number>v<verse list>]", one or more
};

// The language-independent shape of a sermon corpus: which sermons exist, their verse ranges,
// dates, images and cross-references. Each language database renders the same plan in its own
// words, so a citation or a verse number means the same thing in every language.
class Corpus final {
public:
    // Sermons that exercise particular paths of the reader.
    static constexpr int kImageAfterText = 9;      // shows its image after the text
    static constexpr int kCommonCover = 12;        // its image lives in the common database only
    static constexpr int kMissingCover = 15;       // names an image that no database holds
    static constexpr int kWithoutFirstVerse = 17;  // its verses start at 2
    static constexpr int kTwoLinks = 1;            // verse 2 carries two attachments
    static constexpr int kLinksNotAList = 5;       // verse 3's attachments are JSON but not a list

    explicit Corpus(const CorpusSize &size);

    const std::vector<SermonPlan> &sermons() const { return m_sermons; }
    const std::vector<ConcordancePlan> &concordances() const { return m_concordances; }
    const SermonPlan &sermon(int number) const { return m_sermons.at(number - 1); }

    // Names of the images stored in every language database, and of the one in the common database.
    static QStringList languageCoverNames();
    static QString commonCoverName();
    // Seed of the draws that belong to one sermon (its verses, its wording).
    static quint64 sermonSeed(int number);

private:
    void planSermons(const CorpusSize &size);
    void planConcordances();
    QString citation(Random &random, int citingSermon) const;

    std::vector<SermonPlan> m_sermons;
    std::vector<int> m_activeNumbers;
    std::vector<ConcordancePlan> m_concordances;
};

}  // namespace tobrenn::contentgen
