/*
 * Fills the common database with sample content: albums and songs, languages with their release
 * dates, a directory of countries, cities, assemblies and leaders, and one cover image. The
 * constructor loads the JSON that drives most of it, and write then runs one method per area
 * against the same staged database. Row ids mostly come from counters or list positions, and
 * variety comes from generators with fixed seeds, so editing or reordering the input shifts later
 * rows.
 */
#include "commondatabasewriter.h"

#include "corpus.h"
#include "coverpainter.h"
#include "media_address.h"
#include "phrasebank.h"
#include "random.h"
#include "schema.h"
#include "stageddatabase.h"
#include "tablewriter.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

// Hymns and directory each start a generator from their own seed, so extra draws in one do not
// disturb the rows of the other.
constexpr quint64 kHymnSeed = 0x4E7A1B0C5EEDF00DULL;
constexpr quint64 kDirectorySeed = 0xD12EC7021E5A11CEULL;
// The directory opens on the first country's first city: it holds five assemblies, so that the
// leaderless one (id 4) and the one whose newest leader is missing (id 2) show there at once.
constexpr int kFirstCityAssemblies = 5;
// This assembly also has a real leader, since 2 % 9 is not 4; the dangling row is added on top of
// that one.
constexpr int kMissingLeaderAssembly = 2;

// A value that is not an array gives an empty list. An entry that is not a string becomes an empty
// text, so positions are kept.
QStringList texts(const QJsonValue &value) {
    QStringList result;
    for (const QJsonValue &entry : value.toArray())
        result << entry.toString();
    return result;
}

// Stanzas of four consecutive lines of the bank, so no line repeats within a stanza.
QString lyrics(Random &random, const HymnBank &hymns) {
    QStringList stanzas;
    for (int count = random.between(2, 4); count > 0; --count) {
        const int start = random.below(hymns.lines.size());
        QStringList lines;
        for (int line = 0; line < 4; ++line)
            lines << hymns.lines[(start + line) % hymns.lines.size()];
        stanzas << lines.join(QLatin1Char('\n'));
    }
    return stanzas.join(QStringLiteral("\n\n"));
}

// A fixed release date per row: the same on every run, later for later rows.
QString releaseDate(int index) {
    // Rows are one week apart, so index 3 falls 21 days after index 0.
    return QDateTime(QDate(2025, 1, 6).addDays(7 * index), QTime(9, 30), Qt::UTC).toString(Qt::ISODate);
}

}  // namespace

CommonDatabaseWriter::CommonDatabaseWriter(QString mediaBase) : m_mediaBase(std::move(mediaBase)) {
    QFile file(QStringLiteral(":/contentgen/data/common.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the common content data is missing");
    m_data = QJsonDocument::fromJson(file.readAll()).object();
    // object() is empty for unparsable text and for JSON that is not an object, so this single
    // check covers both as well as a literal empty object.
    if (m_data.isEmpty())
        throw std::runtime_error("the common content data is not a JSON object");
}

// Tables must exist before the writers open them. Indexes come after the rows so that they are
// built once instead of being updated on every insert, and finish comes last, when everything is
// in place.
void CommonDatabaseWriter::write(const QString &path) const {
    StagedDatabase db(path);
    db.createTables(commonTables());
    writeHymns(db);
    writeLanguages(db);
    writeDirectory(db);
    writeImages(db);
    db.createIndexes(commonTables());
    db.finish();
}

// Songs follow a fixed pattern so that every album has songs with lyrics and audio, lyrics only,
// audio only, neither, and an inactive one now and then.
void CommonDatabaseWriter::writeHymns(StagedDatabase &db) const {
    TableWriter albums(db, findTable(commonTables(), "albums"));
    TableWriter songs(db, findTable(commonTables(), "sings"));
    Random random(kHymnSeed);
    // Song ids run on across albums and stay unique, while the order below restarts at 1 in each
    // album.
    int songId = 0;
    const QJsonArray albumList = m_data.value("albums").toArray();
    for (int index = 0; index < albumList.size(); ++index) {
        const QJsonObject album = albumList[index].toObject();
        const QString language = album.value("bank").toString();
        const std::optional<HymnBank> hymns = PhraseBank::load(language).hymns;
        if (!hymns)
            throw std::runtime_error("the phrase bank " + language.toStdString() + " has no hymns");
        // The id is the album's position in the JSON list. It also goes into the recording
        // addresses, so reordering albums changes those too.
        const int albumId = index + 1;
        albums.write({{"id", albumId},
                      {"title", hymns->album},
                      {"description", hymns->description},
                      {"order", albumId},
                      {"is_active", album.value("active").toBool() ? 1 : 0}});

        for (int order = 1; order <= album.value("songs").toInt(); ++order) {
            // Order 1 has both, 3 has lyrics only (3 % 7 == 3), 5 has audio only (5 % 11 == 5) and
            // 17 has neither. The two patterns can also coincide: 38 leaves remainder 5 by 11 and
            // 3 by 7, so it has neither as well.
            const bool neither = order % 17 == 0;
            const bool hasLyrics = !neither && order % 11 != 5;
            const bool hasAudio = !neither && order % 7 != 3;
            // Titles repeat once the bank runs out, and the leading number keeps them distinct:
            // with 12 titles, song 13 reuses the first one as "13. ...".
            const QString title =
                QStringLiteral("%1. %2").arg(order).arg(hymns->titles[(order - 1) % hymns->titles.size()]);
            // Only songs with lyrics draw from the generator, so changing the pattern above alters
            // the lyrics of every later song, in later albums too.
            const QString text = hasLyrics ? lyrics(random, *hymns) : QString();
            // A song without a recording gets a null audio value, not an empty address. The first
            // inactive song is number 40, so shorter albums have none.
            songs.write({
                {"id", ++songId},
                {"album_id", albumId},
                {"title", title},
                {"content", nullable(text)},
                {"audio", hasAudio ? QVariant(samplemedia::mediaAddress(
                                         m_mediaBase, samplemedia::hymnRecording(albumId, order)))
                                   : QVariant()},
                {"order", order},
                {"is_active", order % 40 == 0 ? 0 : 1},
            });
        }
    }
}

void CommonDatabaseWriter::writeLanguages(StagedDatabase &db) const {
    TableWriter languages(db, findTable(commonTables(), "langues"));
    TableWriter releases(db, findTable(commonTables(), "langue_last_updateds"));
    const QJsonArray list = m_data.value("languages").toArray();
    for (int index = 0; index < list.size(); ++index) {
        const QJsonObject language = list[index].toObject();
        // A missing or null translation is stored as null, which keeps it distinct from a
        // translation that is an empty text.
        const QJsonValue translation = language.value("web_translation");
        languages.write({
            {"id", language.value("id").toInt()},
            {"initial", language.value("initial").toString()},
            {"libelle", language.value("libelle").toString()},
            {"web_translation", translation.isString() ? QVariant(translation.toString()) : QVariant()},
            {"order", index + 1},
            {"is_active", language.value("active").toBool() ? 1 : 0},
        });
        // Releases refer to a language by its initial, not by id: this id is the list position,
        // whereas the language's own id comes from the JSON.
        releases.write({{"id", index + 1},
                        {"langue", language.value("initial").toString()},
                        {"updated_at", releaseDate(index)}});
    }
    // The common content gets a release row of its own, with the next free id and a date one week
    // after the last language. With 5 languages it is row 6, dated by index 5.
    releases.write({{"id", list.size() + 1},
                    {"langue", QStringLiteral("common")},
                    {"updated_at", releaseDate(int(list.size()))}});
}

// Most assemblies get one leader; a few get none (id % 9 == 4), and a few a successor whose
// leadership row comes later (a higher id) than the first one. One successor is no brother at all:
// its row names a brother id that `brothers` lacks. The first country's last city has no assemblies.
void CommonDatabaseWriter::writeDirectory(StagedDatabase &db) const {
    TableWriter countries(db, findTable(commonTables(), "countries"));
    TableWriter cities(db, findTable(commonTables(), "cities"));
    TableWriter assemblies(db, findTable(commonTables(), "assemblies"));
    TableWriter heads(db, findTable(commonTables(), "heads"));
    TableWriter brothers(db, findTable(commonTables(), "brothers"));
    Random random(kDirectorySeed);
    const QStringList assemblyNames = texts(m_data.value("assemblyNames"));
    const QStringList streets = texts(m_data.value("streets"));
    const QStringList givenNames = texts(m_data.value("givenNames"));
    const QStringList familyNames = texts(m_data.value("familyNames"));

    // These counters run across all countries and are never reset. The lambda below captures them
    // by reference, so both passes of appointments continue the same numbering.
    int cityId = 0, assemblyId = 0, brotherId = 0, headId = 0;
    // Writes the brother first and then the leadership row that points to him through the id just
    // assigned.
    const auto appoint = [&](int assembly, const QString &dial) {
        const QString name = random.pick(givenNames) + QLatin1Char(' ') + random.pick(familyNames);
        const QString phone = QStringLiteral("%1 %2 %3 %4")
                                  .arg(dial)
                                  .arg(random.between(10, 99))
                                  .arg(random.between(100, 999))
                                  .arg(random.between(1000, 9999));
        brothers.write({{"id", ++brotherId}, {"full_name", name}, {"phone", phone}});
        heads.write({{"id", ++headId}, {"assembly_id", assembly}, {"brother_id", brotherId}});
    };

    // Remembers each assembly that received a leader, so that successors can be appointed after
    // all first leaders and thus get higher head ids.
    std::vector<std::pair<int, QString>> led;  // assembly id and its country's dialling code
    const QJsonArray countryList = m_data.value("countries").toArray();
    for (int countryIndex = 0; countryIndex < countryList.size(); ++countryIndex) {
        const QJsonObject country = countryList[countryIndex].toObject();
        const QString dial = country.value("dial").toString();
        countries.write({{"id", countryIndex + 1},
                         {"name", country.value("name").toString()},
                         {"sigle", country.value("sigle").toString()},
                         {"order", countryIndex + 1},
                         {"is_active", country.value("active").toBool() ? 1 : 0}});
        const QStringList cityNames = texts(country.value("cities"));
        for (int cityIndex = 0; cityIndex < cityNames.size(); ++cityIndex) {
            // Braced initialisers are evaluated left to right, so the entries after ++cityId
            // already see the new id. Every seventh city overall is inactive, whichever country it
            // belongs to.
            cities.write({{"id", ++cityId},
                          {"libelle", cityNames[cityIndex]},
                          {"country_id", countryIndex + 1},
                          {"order", cityIndex + 1},
                          {"is_active", cityId % 7 == 0 ? 0 : 1}});
            // The city row is already written, so the city exists but stays empty. The first
            // country needs at least two cities; with one, its first city would be skipped here as
            // well.
            if (countryIndex == 0 && cityIndex == cityNames.size() - 1)
                continue;
            // Names are taken in sequence from a random start and wrap around, so a city repeats
            // none as long as the list holds at least five.
            const int firstName = random.below(assemblyNames.size());
            const int count =
                countryIndex == 0 && cityIndex == 0 ? kFirstCityAssemblies : random.between(1, 5);
            for (int k = 0; k < count; ++k) {
                const QString address =
                    QStringLiteral("%1, %2").arg(random.between(1, 240)).arg(random.pick(streets));
                assemblies.write({{"id", ++assemblyId},
                                  {"name", assemblyNames[(firstName + k) % assemblyNames.size()]},
                                  {"address", address},
                                  {"city_id", cityId},
                                  {"is_active", random.chance(90) ? 1 : 0}});
                // Ids 4, 13, 22 and so on match. Skipping here also keeps them out of led, so they
                // get no successor later either.
                if (assemblyId % 9 == 4)
                    continue;  // no leader
                appoint(assemblyId, dial);
                led.emplace_back(assemblyId, dial);
            }
        }
    }
    // By now every first leader is written, so a successor's head id is higher than that of any
    // first leader, not just his own predecessor's.
    for (const auto &[assembly, dial] : led) {
        if (random.chance(20))
            appoint(assembly, dial);
    }
    // This must stay the last row written: brotherId + 1 is unused only because no further brother
    // follows. After 40 brothers it names 41. Coming last also gives it the highest head id, so it
    // is the newest for this assembly even if a successor was appointed above.
    heads.write({{"id", ++headId}, {"assembly_id", kMissingLeaderAssembly}, {"brother_id", brotherId + 1}});
}

// Writes a single row. The name comes from Corpus rather than being spelled out here, so it cannot
// drift from the one defined there.
void CommonDatabaseWriter::writeImages(StagedDatabase &db) const {
    TableWriter(db, findTable(commonTables(), "image_sermons"))
        .write({{"id", 1}, {"name", Corpus::commonCoverName()}, {"file", paintCover(0)}});
}

}  // namespace tobrenn::contentgen
