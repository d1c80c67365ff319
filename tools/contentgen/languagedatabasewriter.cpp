/*
 * Renders one corpus plan in the words of one language. The constructor settles the language,
 * phrases and plan; write() then creates the tables, fills them one after another through
 * TableWriter, adds the indexes and finishes. A sermon and its verses draw from a Random seeded by
 * the sermon number, and the videos from one seeded by kVideoSeed; the other tables take no draws
 * here. Ids are counted or computed from the plan, so no method reads back what another wrote.
 */
#include "languagedatabasewriter.h"

#include "coverpainter.h"
#include "random.h"
#include "schema.h"
#include "stageddatabase.h"
#include "tablewriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tobrenn::contentgen {
namespace {

constexpr quint64 kVideoSeed = 0x5EED0F71DE0C0DE5ULL;
constexpr int kPhotoCount = 36;
constexpr int kVideoCount = 30;

// Sermon ids differ from sermon numbers, so that code mixing the two up shows it.
int sermonId(int number) {
    // Sermon 12 is stored under id 112.
    return number + 100;
}

QString chapter(const QDate &date) {
    // 2 March 1952 gives "T52-0302": two digits of the year, then month and day.
    return QString::asprintf("T%02d-%02d%02d", date.year() % 100, date.month(), date.day());
}

QString duration(Random &random) {
    // Between 35 and 130 minutes. 7265 seconds gives "2:01:05": 2 hours, 121 % 60 = 1 minute, 5
    // seconds.
    const int seconds = random.between(35 * 60, 130 * 60);
    return QString::asprintf("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

const QString kWatchAddress = QStringLiteral("https://www.youtube.com/watch?v=");

QString youTubeId(Random &random, int length) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    QString id;
    for (int i = 0; i < length; ++i)
        id += random.pick(alphabet);
    return id;
}

QString videoId(Random &random) {
    return youTubeId(random, 11);
}

QString playlistId(Random &random) {
    return QStringLiteral("PL") + youTubeId(random, 32);
}

// Most videos are plain watch addresses; some carry a start time or a playlist after the video,
// and some name a playlist alone.
QString videoAddress(Random &random, int id) {
    // Chosen by id and not by a draw, so the mix is fixed: of ids 1 to 30, 3, 13 and 23 carry a
    // start time, 6, 16 and 26 a playlist after the video, and 9, 19 and 29 a playlist alone.
    switch (id % 10) {
        case 3:
            return kWatchAddress + videoId(random) + QStringLiteral("&t=%1s").arg(random.between(15, 900));
        case 6:
            return kWatchAddress + videoId(random) + QStringLiteral("&list=") + playlistId(random);
        case 9:
            return QStringLiteral("https://www.youtube.com/playlist?list=") + playlistId(random);
        default:
            return kWatchAddress + videoId(random);
    }
}

}  // namespace

// m_composer is built from m_bank, so the class must declare m_bank first: members are initialised
// in declaration order, whatever the order here. The lower-case language is the one that goes into
// media addresses.
LanguageDatabaseWriter::LanguageDatabaseWriter(const QString &language, const CorpusSize &size,
                                               QString mediaBase)
    : m_language(language.toLower()),
      m_mediaBase(std::move(mediaBase)),
      m_bank(PhraseBank::forLanguage(language)),
      m_composer(m_bank),
      m_corpus(size) {}

// Indexes follow the last row and finish() comes last; a new table's rows belong between
// createTables() and createIndexes().
void LanguageDatabaseWriter::write(const QString &path) const {
    StagedDatabase db(path);
    db.createTables(languageTables());
    writeSermons(db);
    writeConcordances(db);
    writeImages(db);
    writePhotos(db);
    writeVideos(db);
    writeBiography(db);
    db.createIndexes(languageTables());
    db.finish();
}

QString LanguageDatabaseWriter::mediaAddress(const QString &folder, const QString &file) const {
    // Passing the four values to one arg() call fills the placeholders in a single pass, so a
    // percent sign inside a value is not taken for another placeholder.
    return QStringLiteral("%1/%2/%3/%4").arg(QLatin1String(kMediaHost), folder, m_language, file);
}

QString LanguageDatabaseWriter::sampleMediaAddress(const samplemedia::MediaItem &item) const {
    return samplemedia::mediaAddress(m_mediaBase, item);
}

void LanguageDatabaseWriter::writeSermons(StagedDatabase &db) const {
    TableWriter sermons(db, findTable(languageTables(), "sermons"));
    TableWriter verses(db, findTable(languageTables(), "verses"));
    // Counts on across sermons, so verse ids stay unique in the table while verse numbers start
    // again with each sermon.
    int verseId = 0;
    for (const SermonPlan &sermon : m_corpus.sermons()) {
        // A fresh stream for each sermon keeps its text the same when another sermon gains or
        // loses verses. The sermon row draws first, so a new draw in sermonRow() also changes that
        // sermon's verses.
        Random random(Corpus::sermonSeed(sermon.number));
        sermons.write(sermonRow(random, sermon));
        // In reading order: the reader takes the storage order as the verse order.
        for (int number = sermon.firstVerse; number <= sermon.lastVerse(); ++number)
            verses.write(verseRow(random, sermon, number, ++verseId));
    }
}

// The draws are taken in the statements before the returned map, which has none. Its entries can
// be reordered freely, but moving a draw changes the data.
QVariantMap LanguageDatabaseWriter::sermonRow(Random &random, const SermonPlan &sermon) const {
    const QString label = chapter(sermon.date);
    const QString subtitle = random.chance(60) ? random.pick(m_bank.subtitles) : QString();
    const QString video = random.chance(10) ? kWatchAddress + videoId(random) : QString();
    const QString pdf = random.chance(20)
                            ? sampleMediaAddress(samplemedia::sermonDocument(m_language, sermon.number))
                            : QString();
    const QString length = duration(random);
    // The related sermon's title is composed from its plan, so the text matches the title stored
    // in that sermon's own row, even if that row is not written yet.
    const QString seeAlso =
        sermon.seeAlso == 0
            ? QString()
            : m_composer.seeAlso(m_composer.sermonTitle(m_corpus.sermon(sermon.seeAlso).titleIndex),
                                 sermon.seeAlso);
    const QString audio = sermon.hasAudio
                              ? sampleMediaAddress(samplemedia::sermonRecording(m_language, sermon.number))
                              : QString();
    return {
        {"id", sermonId(sermon.number)},
        {"number", sermon.number},
        {"chapter", label},
        {"title", m_composer.sermonTitle(sermon.titleIndex)},
        {"sub_title", nullable(subtitle)},
        {"publication_date", sermon.date.toString(Qt::ISODate)},
        {"audio", nullable(audio)},
        {"audio_name", sermon.hasAudio ? QVariant(label + QStringLiteral(".mp3")) : QVariant()},
        {"cover", nullable(sermon.cover)},
        {"cover_url",
         sermon.cover.isEmpty() ? QVariant() : mediaAddress("covers", sermon.cover + QStringLiteral(".png"))},
        {"similar_sermon", nullable(seeAlso)},
        {"video", nullable(video)},
        {"time", length},
        {"pdf", nullable(pdf)},
        {"is_active", sermon.active ? 1 : 0},
    };
}

QVariantMap LanguageDatabaseWriter::verseRow(Random &random, const SermonPlan &sermon, int number,
                                             int id) const {
    // The opening verse is more likely to have a heading than the later ones.
    const bool headed = random.chance(number == sermon.firstVerse ? 30 : 8);
    const QString heading = headed ? random.pick(m_bank.headings) : QString();
    const QString content = m_composer.verse(random);
    const QVariant links = verseLinks(random, sermon.number, number);
    // One draw decides the note, its label and its address together, so a verse has all three or
    // none.
    const bool annotated = random.chance(2);
    const QString note = annotated ? random.pick(m_bank.headings) : QString();
    const QString page = QStringLiteral("%1-%2.html").arg(sermon.number).arg(number);
    return {
        {"id", id},
        {"sermon_id", sermonId(sermon.number)},
        {"number", number},
        {"title", nullable(heading)},
        {"content", content},
        {"verse_links", links},
        {"info", nullable(note)},
        {"link_at_content", annotated ? QVariant(QStringLiteral("Tb.%1").arg(sermon.number)) : QVariant()},
        {"url_content", annotated ? QVariant(mediaAddress("notes", page)) : QVariant()},
    };
}

// Attachments of one verse as JSON text: a list of {url, type, fileName, content}, or nothing.
QVariant LanguageDatabaseWriter::verseLinks(Random &random, int sermon, int verse) const {
    // Returns before any draw. The text is valid JSON, but its top level is an object.
    if (sermon == Corpus::kLinksNotAList && verse == 3)
        return QStringLiteral(R"({"x":1})");
    const bool twoLinks = sermon == Corpus::kTwoLinks && verse == 2;
    // The verse with two fixed attachments skips the chance draw; for the rest no attachments
    // means a null value, not an empty list.
    if (!twoLinks && !random.chance(4))
        return {};

    // The label refers to a string in m_bank, which outlives this local array, so nothing is
    // copied.
    struct Kind {
        const char *type;
        const char *extension;
        const QString &label;
    };
    // The last two kinds share extension and label and differ only in type, so a reader meets both
    // names for the same sort of file.
    const Kind kinds[] = {{"audio", "mp3", m_bank.audioLabel},
                          {"video", "mp4", m_bank.videoLabel},
                          {"document", "pdf", m_bank.documentLabel},
                          {"pdf", "pdf", m_bank.documentLabel}};
    QJsonArray links;
    const int count = twoLinks ? 2 : random.between(1, 2);
    for (int k = 1; k <= count; ++k) {
        // The fixed pair is an audio file for k = 1 (index 0) and a document for k = 2 (index 2),
        // with base names "tb1-v2-1" and "tb1-v2-2". Other verses may draw the same kind twice; k
        // still keeps their names apart.
        const Kind &kind = twoLinks ? kinds[k == 1 ? 0 : 2] : random.pick(kinds);
        const QString baseName = QStringLiteral("tb%1-v%2-%3").arg(sermon).arg(verse).arg(k);
        // Sometimes fileName is present but holds JSON null, so readers cannot count on a string
        // there.
        links.append(QJsonObject{
            {"url", sampleMediaAddress(samplemedia::verseAttachment(m_language, sermon, verse, k,
                                                                    QLatin1String(kind.extension)))},
            {"type", QLatin1String(kind.type)},
            {"fileName", random.chance(10) ? QJsonValue() : QJsonValue(baseName)},
            {"content", kind.label},
        });
    }
    return QString::fromUtf8(QJsonDocument(links).toJson(QJsonDocument::Compact));
}

void LanguageDatabaseWriter::writeConcordances(StagedDatabase &db) const {
    TableWriter concordances(db, findTable(languageTables(), "concordances"));
    int id = 0;
    // Rows keep the order of the plan, so two rows for one verse get consecutive ids. num_pred
    // holds the sermon number, unlike sermon_id in the verses table, which is 100 higher.
    for (const ConcordancePlan &row : m_corpus.concordances()) {
        concordances.write({{"id", ++id},
                            {"num_pred", row.sermonNumber},
                            {"num_verset", row.verseNumber},
                            {"concordance", row.citations}});
    }
}

void LanguageDatabaseWriter::writeImages(StagedDatabase &db) const {
    TableWriter images(db, findTable(languageTables(), "image_sermons"));
    // The position ties name and picture together: "cover_01" gets id 1 and variant 1. The
    // pictures do not depend on the language. The common cover's name is not in this list, so a
    // sermon using it finds no image in this table.
    const QStringList names = Corpus::languageCoverNames();
    for (int i = 0; i < names.size(); ++i)
        images.write({{"id", i + 1}, {"name", names[i]}, {"file", paintCover(i + 1)}});
}

// Captions vary on purpose: some photos have only a description, one has neither; descriptions are
// one sentence, or several for a long one.
void LanguageDatabaseWriter::writePhotos(StagedDatabase &db) const {
    TableWriter photos(db, findTable(languageTables(), "photos"));
    const QStringList &sentences = m_bank.photoDescriptions;
    for (int i = 0; i < kPhotoCount; ++i) {
        const int id = i + 1;
        // Nine photos to an event: 36 photos fill events 1 to 4.
        const int event = 1 + i / 9;
        // Indexes 5, 18, 31 and 20 have no title, and 20 has no description either, so the photo
        // with neither is id 21. These are empty strings, not nulls.
        const bool captionless = i % 13 == 5 || i == 20;
        // Every fourth photo, from index 1 on, gets a passage; the rest take single sentences in
        // turn, starting over when the list runs out. The list must not be empty, because its size
        // is the divisor.
        const QString description = i == 20      ? QStringLiteral("")
                                    : i % 4 == 1 ? m_composer.passage(sentences, i, 3)
                                                 : sentences[i % sentences.size()];
        photos.write({
            {"id", id},
            {"title", captionless ? QStringLiteral("") : m_bank.photoTitles[i % m_bank.photoTitles.size()]},
            {"description", description},
            {"url", sampleMediaAddress(samplemedia::photoImage(event, id))},
            {"is_active", i % 11 == 10 ? 0 : 1},
            {"event_id", event},
        });
    }
}

void LanguageDatabaseWriter::writeVideos(StagedDatabase &db) const {
    TableWriter videos(db, findTable(languageTables(), "videos"));
    // One stream serves all the videos, so changing how many characters one address draws changes
    // the addresses after it.
    Random random(kVideoSeed);
    for (int i = 0; i < kVideoCount; ++i) {
        // Ten videos to an event give events 1 to 3. Ids 9, 18 and 27 are inactive.
        videos.write({
            {"id", i + 1},
            {"title", m_bank.videoTitles[i % m_bank.videoTitles.size()]},
            {"description", videoDescription(i + 1)},
            {"url", videoAddress(random, i + 1)},
            {"is_active", i % 9 == 8 ? 0 : 1},
            {"event_id", 1 + i / 10},
        });
    }
}

// By id, so that the newest twelve (the first page) hold every kind: one sentence, exactly 10 and 11
// characters, several sentences, none, and a short excerpt.
QString LanguageDatabaseWriter::videoDescription(int id) const {
    const QStringList sentences = m_bank.videoDescriptions.mid(1);  // the first is the excerpt
    // Ids 19 to 30 run through the six cases twice. Id 20 takes a passage with start value 20 / 6
    // = 3, and id 30 the sentence at 5 % sentences.size(). The bank needs at least two
    // descriptions, since the first is left out of that divisor.
    switch (id % 6) {
        case 1:
            return m_bank.videoBriefs[0];
        case 2:
            return m_composer.passage(sentences, id / 6, 3);
        case 3:
            return m_bank.videoBriefs[1];
        case 4:
            return QStringLiteral("");
        case 5:
            return m_bank.videoDescriptions.first();
        default:
            return sentences[id / 6 % sentences.size()];
    }
}

// The table gets a single row. The temporary TableWriter lives until the end of the statement, so
// it is still there for write().
void LanguageDatabaseWriter::writeBiography(StagedDatabase &db) const {
    TableWriter(db, findTable(languageTables(), "biographies"))
        .write({{"id", 1}, {"description", m_composer.biography()}});
}

}  // namespace tobrenn::contentgen
