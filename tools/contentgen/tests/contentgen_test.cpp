/*
 * Generates content databases into temporary directories and checks them with SQL through a
 * read-only reader. The ShippedContent tests share one generated set, made before the first of
 * them runs and deleted after the last, so they must not change it; the remaining tests write into
 * directories of their own. For media, namedMedia() collects the addresses in a language database
 * with what is known about each, and itemBelow() turns an address back into an item that can be
 * compared or made into a file. Many rules are phrased as a count of offending rows, which must be
 * 0.
 */
#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_statement.h"
#include "generator.h"
#include "media_address.h"
#include "photo_image.h"
#include "phrasebank.h"
#include "sample_media.h"
#include "stageddatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

using Row = QVariantList;

// Read-only access to a generated database.
class Reader final {
public:
    // Opening read-only keeps a query in one test from changing the set that the later tests
    // share.
    explicit Reader(const QString &path)
        : m_db(SqliteDatabase::open(path, SqliteDatabase::OpenFlag::ReadOnly)) {}

    // Values keep the engine's types; a blob comes back as base64 text.
    std::vector<Row> rows(const QString &sql, const QVariantList &values = {}) const {
        // Values bind by position: values[0] goes to parameter 1, because SQLite counts parameters
        // from one while result columns, read below, count from zero.
        SqliteStatement statement(m_db, sql);
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i + 1, values[i]);
        std::vector<Row> result;
        while (statement.step()) {
            Row row;
            for (int column = 0; column < statement.columnCount(); ++column)
                row << statement.value(column).toVariant();
            result.push_back(row);
        }
        return result;
    }

    // Takes the first column of the first row, so the query must return a row: at(0) throws on an
    // empty result. Text that is not a whole number converts to 0.
    qint64 number(const QString &sql) const { return rows(sql).at(0).at(0).toLongLong(); }

private:
    SqliteDatabase m_db;
};

// A file that cannot be opened reads as empty, so equal contents do not show that a file exists;
// the existence of the shipped files has its own test.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QStringList kShippedFiles{"common/common.db", "fr/zefira_fr.db", "en/zefira_en.db", "es/zefira_es.db",
                                "pt/zefira_pt.db"};
// Drops the first entry, so the common database must stay at the head of the list above. The list
// must also stay defined before this line, since it is read during static initialisation.
const QStringList kShippedLanguageFiles = kShippedFiles.mid(1);

// The shipped set is written once for the whole suite; every test reads it.
class ShippedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory has to exist before the generator is given its path, and path() relies on
        // this pointer from here on.
        s_dir = std::make_unique<QTemporaryDir>();
        Generator(s_dir->path()).writeShipped();
    }
    // Deletes the directory and its databases as soon as the suite ends, instead of at program
    // exit when the static pointer would be destroyed.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Dereferences s_dir, which is set only between the suite's set-up and tear-down, so this
    // works inside the fixture's tests and not before or after them.
    static QString path(const QString &relative) { return s_dir->filePath(relative); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_F(ShippedContent, writesTheFiveDatabasesWhereTheApplicationLooksForThemAndNothingElse) {
    for (const QString &file : kShippedFiles)
        EXPECT_TRUE(QFile::exists(path(file))) << file.toStdString();
    // Sorted by name, so the expected folders below must be written alphabetically. Files are
    // listed along with folders, which makes a stray file next to them fail the comparison too.
    const QStringList everything =
        QDir(s_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(everything, (QStringList{"common", "en", "es", "fr", "pt"}));
    // The loop above has already found one database in each folder, so a count of 1 leaves no room
    // for a second listed file.
    for (const QString &folder : everything)
        EXPECT_EQ(QDir(path(folder)).entryList(QDir::Files).size(), 1)
            << "leftovers in " << folder.toStdString();
}

// The second set goes to a different directory, so output that depends on the target path, or on
// anything else that differs between the two runs, shows up here. The comparison is reduced to a
// bool, so that a failure reports the file's name and not its bytes.
TEST_F(ShippedContent, isByteIdenticalOnEveryRun) {
    QTemporaryDir again;
    Generator(again.path()).writeShipped();
    for (const QString &file : kShippedFiles)
        EXPECT_TRUE(contents(path(file)) == contents(again.filePath(file))) << file.toStdString();
}

// The check is one of inclusion: a table may have further columns, in any order, but each one
// listed must be present under its exact name and type. A new column that the application starts
// to read belongs in this list.
TEST_F(ShippedContent, hasEveryColumnTheApplicationReadsWithItsType) {
    struct Expected {
        const char *file;
        const char *table;
        QStringList columns;  // "name TYPE"
    };
    const Expected expected[] = {
        {"fr/zefira_fr.db",
         "sermons",
         {"id INTEGER", "number INTEGER", "chapter TEXT", "title TEXT", "sub_title TEXT",
          "publication_date TEXT", "audio TEXT", "cover TEXT", "similar_sermon TEXT", "is_active INTEGER",
          "audio_name TEXT", "video TEXT", "time TEXT", "cover_picture TEXT", "cover_url TEXT", "pdf TEXT",
          "epub TEXT", "legende TEXT"}},
        {"fr/zefira_fr.db",
         "verses",
         {"id INTEGER", "sermon_id INTEGER", "number INTEGER", "title TEXT", "content TEXT",
          "verse_links TEXT", "info TEXT", "link_at_content TEXT", "url_content TEXT"}},
        {"fr/zefira_fr.db",
         "concordances",
         {"id INTEGER", "num_pred INTEGER", "num_verset INTEGER", "concordance TEXT"}},
        {"fr/zefira_fr.db", "image_sermons", {"name TEXT", "file BLOB"}},
        {"fr/zefira_fr.db",
         "photos",
         {"id INTEGER", "title TEXT", "description TEXT", "url TEXT", "is_active INTEGER",
          "event_id INTEGER"}},
        {"fr/zefira_fr.db",
         "videos",
         {"id INTEGER", "title TEXT", "description TEXT", "url TEXT", "is_active INTEGER",
          "event_id INTEGER"}},
        {"fr/zefira_fr.db", "biographies", {"description TEXT"}},
        {"common/common.db",
         "sings",
         {"id INTEGER", "album_id INTEGER", "title TEXT", "content TEXT", "audio TEXT", "order INTEGER",
          "is_active INTEGER"}},
        {"common/common.db",
         "albums",
         {"id INTEGER", "title TEXT", "description TEXT", "order INTEGER", "is_active INTEGER"}},
        {"common/common.db",
         "langues",
         {"id INTEGER", "initial TEXT", "libelle TEXT", "web_translation TEXT", "order INTEGER",
          "is_active INTEGER"}},
        {"common/common.db", "langue_last_updateds", {"langue TEXT", "updated_at TEXT"}},
        {"common/common.db",
         "countries",
         {"id INTEGER", "name TEXT", "sigle TEXT", "order INTEGER", "is_active INTEGER"}},
        {"common/common.db",
         "cities",
         {"id INTEGER", "libelle TEXT", "country_id INTEGER", "order INTEGER", "is_active INTEGER"}},
        {"common/common.db",
         "assemblies",
         {"id INTEGER", "name TEXT", "address TEXT", "city_id INTEGER", "is_active INTEGER"}},
        {"common/common.db", "heads", {"id INTEGER", "assembly_id INTEGER", "brother_id INTEGER"}},
        {"common/common.db", "brothers", {"id INTEGER", "full_name TEXT", "phone TEXT"}},
        {"common/common.db", "image_sermons", {"name TEXT", "file BLOB"}},
    };
    for (const Expected &table : expected) {
        QStringList actual;
        for (const Row &column :
             Reader(path(table.file)).rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.table)))
            actual << column[1].toString() + ' ' + column[2].toString().section(' ', 0, 0);
        for (const QString &column : table.columns)
            EXPECT_TRUE(actual.contains(column)) << table.table << ": " << column.toStdString();
    }
}

TEST_F(ShippedContent, sermonsCoverTheReaderPaths) {
    for (const QString &file : kShippedLanguageFiles) {
        SCOPED_TRACE(file.toStdString());
        const Reader db(path(file));
        EXPECT_GE(db.number("SELECT COUNT(*) FROM sermons WHERE is_active = 1"), 60);
        EXPECT_GE(db.number("SELECT COUNT(*) FROM sermons WHERE is_active = 0"), 1);
        // Together with the minimum below, this means the numbers run from 1 without a gap.
        // Numbers 1, 2, 4 give three distinct values against a maximum of 4 and fail here; 0, 1, 3
        // give 3 and 3, and only the minimum catches them.
        EXPECT_EQ(db.number("SELECT COUNT(DISTINCT number) FROM sermons"),
                  db.number("SELECT MAX(number) FROM sermons"));
        EXPECT_EQ(db.number("SELECT MIN(number) FROM sermons"), 1);

        // The sermon list joins verse 1: one active sermon must come back without it.
        EXPECT_GE(
            db.number("SELECT COUNT(*) FROM sermons s WHERE s.is_active = 1"
                      " AND EXISTS (SELECT 1 FROM verses v WHERE v.sermon_id = s.id)"
                      " AND NOT EXISTS (SELECT 1 FROM verses v WHERE v.sermon_id = s.id AND v.number = 1)"),
            1);

        // Sermon 9 is the fixed example that has both a cover and a similar sermon. The ASSERT on
        // its cover comes first because the cover is the key of the image query, and a NULL would
        // equal no name there.
        const Row nine = db.rows("SELECT cover, similar_sermon FROM sermons WHERE number = 9").at(0);
        ASSERT_FALSE(nine[0].isNull());
        EXPECT_FALSE(nine[1].toString().isEmpty());
        const auto nineImage = db.rows("SELECT file FROM image_sermons WHERE name = ?", {nine[0]});
        ASSERT_EQ(nineImage.size(), 1u);
        // Reader hands blobs back as base64 text, so the bytes must be decoded before the
        // eight-byte PNG signature can be compared.
        EXPECT_TRUE(QByteArray::fromBase64(nineImage[0][0].toByteArray()).startsWith("\x89PNG\r\n\x1a\n"));

        // Counts verses per sermon, then takes the extremes of those counts, so one query bounds
        // every sermon that has verses: at least 10 and at most 150.
        const auto counts =
            db.rows("SELECT MIN(c), MAX(c) FROM (SELECT COUNT(*) AS c FROM verses GROUP BY sermon_id)");
        EXPECT_GE(counts[0][0].toInt(), 10);
        EXPECT_LE(counts[0][1].toInt(), 150);
        // A sermon without verses forms no group in the count above and so cannot pull its minimum
        // down to 0. It has to be looked for separately.
        EXPECT_EQ(db.number("SELECT COUNT(*) FROM sermons s WHERE NOT EXISTS (SELECT 1 FROM verses v WHERE "
                            "v.sermon_id = s.id)"),
                  0);
    }
}

// The reader takes the verses in the order the database returns them and counts positions as
// verse numbers, so storage order must be reading order.
TEST_F(ShippedContent, theReadersVerseStatementReturnsVersesInReadingOrder) {
    const Reader db(path("en/zefira_en.db"));
    for (const Row &sermon : db.rows("SELECT number, id FROM sermons")) {
        // The statement has no ORDER BY, and adding one would hide the very thing under test.
        // Index 2 of a row is the third column of verses, taken to be its number, so this also
        // depends on the column order of that table.
        const auto verses = db.rows(
            "SELECT verses.*, concordances.num_verset, concordances.num_pred, concordances.concordance FROM "
            "verses "
            "LEFT JOIN concordances ON verses.number = concordances.num_verset AND concordances.num_pred = ? "
            "WHERE verses.sermon_id = ?",
            {sermon[0], sermon[1]});
        // Equal neighbours are allowed because the join repeats a verse once for each of its
        // concordances: a verse 2 with two of them gives 1, 2, 2, 3. A step back, such as 3
        // followed by 2, fails.
        for (size_t i = 1; i < verses.size(); ++i)
            ASSERT_LE(verses[i - 1][2].toInt(), verses[i][2].toInt()) << "sermon " << sermon[0].toInt();
    }
}

TEST_F(ShippedContent, coversResolveInTheLanguageDatabaseOrFallBackToTheCommonOne) {
    const Reader common(path("common/common.db"));
    QSet<QString> commonImages;
    for (const Row &row : common.rows("SELECT name FROM image_sermons"))
        commonImages << row[0].toString();
    // With no images in the common database the count below could only be 0, so the test stops
    // here with the real cause.
    ASSERT_FALSE(commonImages.isEmpty());

    const Reader db(path("fr/zefira_fr.db"));
    int onlyInCommon = 0;
    // The second column is 1 when the cover has an image in the language database itself. A row
    // adds 1 to the count only when it has none there and the common database does have one, so at
    // least one cover must really need the fallback.
    for (const Row &row : db.rows(
             "SELECT cover, cover IN (SELECT name FROM image_sermons) FROM sermons WHERE cover IS NOT NULL"))
        onlyInCommon += !row[1].toBool() && commonImages.contains(row[0].toString());
    EXPECT_GE(onlyInCommon, 1);
}

TEST_F(ShippedContent, concordancesCiteVersesThatExist) {
    // The citation grammar the reader parses: "[Tb.<sermon>v<digits, commas, hyphens, spaces>]".
    static const QRegularExpression citation(QStringLiteral(R"(\[Tb\.(\d+)v([\d,\-\s]+)\])"));
    for (const QString &file : kShippedLanguageFiles) {
        SCOPED_TRACE(file.toStdString());
        const Reader db(path(file));
        // Keyed by sermon number, as concordances and citations are, and not by id. Only active
        // sermons are entered, so a concordance attached to an inactive sermon, or citing one,
        // fails the lookups below.
        QMap<int, QSet<int>> versesOf;
        for (const Row &row : db.rows("SELECT s.number, v.number FROM verses v JOIN sermons s ON s.id = "
                                      "v.sermon_id WHERE s.is_active = 1"))
            versesOf[row[0].toInt()] << row[1].toInt();

        bool spacedList = false;
        for (const Row &row : db.rows("SELECT num_pred, num_verset, concordance FROM concordances")) {
            const QString text = row[2].toString();
            // value() gives an empty set for an unknown sermon, so a wrong sermon number fails in
            // the same way as a wrong verse number.
            EXPECT_TRUE(versesOf.value(row[0].toInt()).contains(row[1].toInt())) << text.toStdString();
            // A working copy from which each citation found is removed; what is left must be
            // blank. This catches text that the pattern does not match and that the loop would
            // therefore pass over.
            QString outside = text;
            for (const QRegularExpressionMatch &match : citation.globalMatch(text)) {
                const int cited = match.captured(1).toInt();
                // A concordance must lead to another sermon, never back to the one it belongs to.
                EXPECT_NE(cited, row[0].toInt()) << text.toStdString();
                spacedList |= match.captured(2).contains(' ');
                // Splits at commas and hyphens alike: "[Tb.12v3-5, 8]" cites sermon 12 and gives
                // "3", "5" and " 8". The ends of a range are looked up, not the verses between
                // them, and trimming removes the space that the grammar allows.
                for (const QString &number :
                     match.captured(2).split(QRegularExpression(QStringLiteral("[,\\-]"))))
                    EXPECT_TRUE(versesOf.value(cited).contains(number.trimmed().toInt()))
                        << text.toStdString();
                outside.remove(match.captured(0));
            }
            EXPECT_TRUE(outside.trimmed().isEmpty()) << text.toStdString();
        }
        // Each language needs at least one citation with a space in its verse list, so that this
        // form of the grammar stays represented.
        EXPECT_TRUE(spacedList);
        // At least one verse must have two or more concordances, the case in which the reader's
        // join returns the same verse several times.
        EXPECT_GE(db.number("SELECT COUNT(*) FROM (SELECT 1 FROM concordances GROUP BY num_pred, num_verset "
                            "HAVING COUNT(*) > 1)"),
                  1);
    }
}

TEST_F(ShippedContent, verseLinksAreListsOfAttachmentsExceptOneThatIsNot) {
    const Reader db(path("es/zefira_es.db"));
    int notLists = 0;
    int pairs = 0;
    QSet<QString> types;
    for (const Row &row : db.rows("SELECT verse_links FROM verses WHERE verse_links IS NOT NULL")) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(row[0].toString().toUtf8(), &error);
        // Even the value that is not a list must be valid JSON, so a parse error stops the test
        // before isArray() could mistake broken text for that special case.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << row[0].toString().toStdString();
        if (!json.isArray()) {
            ++notLists;
            continue;
        }
        // Adds 1 for a list of exactly two attachments; a verse with several attachments has to
        // occur at least once.
        pairs += json.array().size() == 2;
        for (const QJsonValue &link : json.array()) {
            EXPECT_FALSE(link["url"].toString().isEmpty());
            EXPECT_FALSE(link["type"].toString().isEmpty());
            // Both keys must be present, though their value may be null: a missing key gives an
            // undefined QJsonValue, for which isNull() is false.
            EXPECT_TRUE(link["fileName"].isString() || link["fileName"].isNull());
            EXPECT_TRUE(link["content"].isString() || link["content"].isNull());
            types << link["type"].toString();
        }
    }
    EXPECT_GE(notLists, 1);
    EXPECT_GE(pairs, 1);
    // Audio and video are required by name, and a size of at least 3 asks for one more type
    // without saying which.
    EXPECT_TRUE(types.contains("audio") && types.contains("video") && types.size() >= 3);
}

// Every recording, document and photo the content names, with the item its address must stand for.
struct NamedMedia {
    QString address;
    std::optional<samplemedia::MediaItem> expected;  // nothing: only the kind and language are known
    samplemedia::MediaKind kind;
    QString language;  // empty for photos, which every language shares
    QString extension;
};

// Gathers sermon audio and documents, verse attachments and photos from one language database.
// Inactive rows are included, since no query filters on is_active. The path must end in a name of
// the form zefira_<language>.db, because the language is read from it.
std::vector<NamedMedia> namedMedia(const QString &languageFile) {
    // For "cn/zefira_zh.db" the base name is "zefira_zh", and the part after the first underscore
    // is "zh".
    const QString language = QFileInfo(languageFile).baseName().section(QLatin1Char('_'), 1);
    const Reader db(languageFile);
    std::vector<NamedMedia> named;
    for (const Row &row : db.rows("SELECT number, audio, pdf FROM sermons")) {
        const int number = row[0].toInt();
        // The columns may be NULL, and a sermon without a recording or document then adds no
        // entry, so the number of entries does not follow directly from the number of sermons.
        if (!row[1].isNull())
            named.push_back({row[1].toString(), samplemedia::sermonRecording(language, number),
                             samplemedia::MediaKind::SermonRecording, language, "mp3"});
        if (!row[2].isNull())
            named.push_back({row[2].toString(), samplemedia::sermonDocument(language, number),
                             samplemedia::MediaKind::SermonDocument, language, "pdf"});
    }
    // Two link types, "document" and "pdf", share one extension, so the extension of an item
    // cannot tell which of them its link used.
    const QMap<QString, QString> extensionOfType{
        {"audio", "mp3"}, {"video", "mp4"}, {"document", "pdf"}, {"pdf", "pdf"}};
    // The leading bracket selects JSON lists and leaves out both NULLs and the one value that is
    // not a list. SQLite's LIKE gives the bracket no special meaning.
    for (const Row &row : db.rows("SELECT verse_links FROM verses WHERE verse_links LIKE '[%'")) {
        for (const QJsonValue &link : QJsonDocument::fromJson(row[0].toString().toUtf8()).array()) {
            const QString type = link["type"].toString();
            EXPECT_TRUE(extensionOfType.contains(type)) << type.toStdString();
            // The row alone does not say which attachment the address should name, so the expected
            // item stays empty and the callers can compare only kind, language and extension.
            named.push_back({link["url"].toString(), std::nullopt, samplemedia::MediaKind::VerseAttachment,
                             language, extensionOfType.value(type)});
        }
    }
    for (const Row &row : db.rows("SELECT event_id, id, url FROM photos"))
        named.push_back({row[2].toString(), samplemedia::photoImage(row[0].toInt(), row[1].toInt()),
                         samplemedia::MediaKind::Photo, QString(), "jpg"});
    return named;
}

// The item below `base` that an address names, or nothing when it names none.
std::optional<samplemedia::MediaItem> itemBelow(const QString &base, const QString &address) {
    // The slash is part of the test, so a base ending in "media" does not accept an address that
    // continues as "media2/...". It is skipped again below, since the parser takes a relative
    // path.
    if (!address.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return samplemedia::parseRelativePath(address.mid(base.size() + 1));
}

TEST_F(ShippedContent, everyRecordingDocumentAndPhotoIsAFileTheMediaServerMakes) {
    const QString base = samplemedia::defaultMediaBase();
    QSet<QString> linkExtensions;
    for (const QString &file : kShippedLanguageFiles) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<NamedMedia> named = namedMedia(path(file));
        EXPECT_GE(named.size(), 60u);
        for (const NamedMedia &media : named) {
            const std::optional<samplemedia::MediaItem> item = itemBelow(base, media.address);
            // An ASSERT, because the item is dereferenced in the checks that follow.
            ASSERT_TRUE(item) << media.address.toStdString();
            // Recordings, documents and photos must name exactly the item worked out from their
            // row, so a valid address for the wrong sermon fails here. Attachments carry no
            // expected item and go straight to the general checks.
            if (media.expected) {
                EXPECT_EQ(*item, *media.expected) << media.address.toStdString();
            }
            EXPECT_EQ(item->kind, media.kind) << media.address.toStdString();
            EXPECT_EQ(item->language, media.language) << media.address.toStdString();
            EXPECT_EQ(item->extension, media.extension) << media.address.toStdString();
            if (item->kind == samplemedia::MediaKind::VerseAttachment)
                linkExtensions << item->extension;
        }
    }
    // Collected over all the shipped languages, so this asks for the three formats in the set as a
    // whole; a single language lacking one would not fail here.
    EXPECT_EQ(linkExtensions, (QSet<QString>{"mp3", "mp4", "pdf"}));

    const Reader common(path("common/common.db"));
    // ORDER is an SQL keyword, so the column of that name needs its quotes. Album and order
    // together identify the recording that the address must name.
    const auto songs = common.rows("SELECT album_id, \"order\", audio FROM sings WHERE audio IS NOT NULL");
    EXPECT_GE(songs.size(), 100u);
    for (const Row &song : songs)
        EXPECT_EQ(itemBelow(base, song[2].toString()),
                  samplemedia::hymnRecording(song[0].toInt(), song[1].toInt()))
            << song[2].toString().toStdString();
}

// The gallery shows each photo at its own proportions, so every shape must be there.
TEST_F(ShippedContent, everyPhotoIsAJpegOfItsPlannedSizeInSeveralShapes) {
    QSet<QString> shapes;
    for (const NamedMedia &media : namedMedia(path("en/zefira_en.db"))) {
        if (media.kind != samplemedia::MediaKind::Photo)
            continue;
        SCOPED_TRACE(media.address.toStdString());
        const samplemedia::MediaItem item = *itemBelow(samplemedia::defaultMediaBase(), media.address);
        EXPECT_EQ(samplemedia::contentType(item), "image/jpeg");
        QImage image;
        // Makes the file from nothing but the item parsed out of the address, then decodes it, so
        // both the address and the drawn picture are exercised.
        ASSERT_TRUE(image.loadFromData(samplemedia::makeFile(item), "JPEG"));
        EXPECT_EQ(image.size(), samplemedia::photoSize(item.photo));
        // Each photo adds its shape to a set, 1200 by 800 being wide and 800 by 1200 tall. The
        // comparison after the loop then needs at least one photo of each shape, however many
        // there are.
        shapes << (image.width() > image.height()   ? "wide"
                   : image.width() < image.height() ? "tall"
                                                    : "square");
    }
    EXPECT_EQ(shapes, (QSet<QString>{"wide", "tall", "square"}));
}

// A verse link's address alone must make a file of the type its link announces.
TEST_F(ShippedContent, aVerseLinkOfEachTypeMakesAFileOfThatType) {
    const QMap<QString, QByteArray> signatures{{"mp3", "ID3"}, {"pdf", "%PDF-"}};
    QSet<QString> made;
    for (const NamedMedia &media : namedMedia(path("fr/zefira_fr.db"))) {
        // One attachment per extension is enough, so later ones of the same type are skipped and
        // no file is made for them.
        if (media.kind != samplemedia::MediaKind::VerseAttachment || made.contains(media.extension))
            continue;
        made << media.extension;
        SCOPED_TRACE(media.address.toStdString());
        const QByteArray bytes =
            samplemedia::makeFile(*itemBelow(samplemedia::defaultMediaBase(), media.address));
        // An MP4 file starts with a four-byte size, so its "ftyp" mark is at byte 4 and cannot be
        // tested as a prefix. A type with no entry in signatures would be compared with an empty
        // prefix, which always matches; the set comparison after the loop fails if such a type
        // turns up.
        if (media.extension == "mp4")
            EXPECT_EQ(bytes.mid(4, 4), "ftyp");
        else
            EXPECT_TRUE(bytes.startsWith(signatures.value(media.extension)));
    }
    EXPECT_EQ(made, (QSet<QString>{"mp3", "mp4", "pdf"}));
}

TEST(MediaBase, recordingsDocumentsAndPhotosFollowTheGivenBase) {
    const QString base = QStringLiteral("http://127.0.0.1:1234/elsewhere");
    QTemporaryDir dir;
    // Uses a base other than the default for both kinds of database. itemBelow() is given the same
    // base and returns nothing for an address outside it, so an address still built on another
    // base fails.
    const Generator generator(dir.path(), base);
    for (const NamedMedia &media : namedMedia(generator.writeLanguage("cn-zh")))
        EXPECT_TRUE(itemBelow(base, media.address)) << media.address.toStdString();
    const Reader common(generator.writeCommon());
    for (const Row &song : common.rows("SELECT audio FROM sings WHERE audio IS NOT NULL"))
        EXPECT_TRUE(itemBelow(base, song[0].toString())) << song[0].toString().toStdString();
}

// Sentence ends in the banks' scripts: a long description is several sentences.
qsizetype sentenceCount(const QString &text) {
    // Counts end marks rather than sentences: the Latin full stop, the Chinese one and the
    // Devanagari danda. "One. Two." gives 2, text without an end mark gives 0, and a decimal such
    // as 3.5 adds 1.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.。।]"));
    return text.count(sentenceEnd);
}

TEST_F(ShippedContent, photosVideosAndBiographyFillTheirPages) {
    const Reader db(path("pt/zefira_pt.db"));
    for (const char *table : {"photos", "videos"}) {
        SCOPED_TRACE(table);
        // The table name is inserted as text because an SQL parameter can stand for a value but
        // not for a table.
        EXPECT_GE(db.number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE is_active = 1").arg(table)), 25);
        EXPECT_GE(db.number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE is_active = 0").arg(table)), 1);
        EXPECT_GE(db.number(QStringLiteral("SELECT COUNT(DISTINCT event_id) FROM %1").arg(table)), 3);
    }
    // Captions: the description stands in for an empty title; one photo has neither.
    EXPECT_GE(db.number("SELECT COUNT(*) FROM photos WHERE title = '' AND description <> ''"), 1);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM photos WHERE title = '' AND description = ''"), 1);
    // Keeps the distinct sentence counts, so the check below needs one description of exactly one
    // sentence and one of exactly three; other lengths are allowed beside them.
    QSet<qsizetype> sentencesPerDescription;
    for (const Row &row : db.rows("SELECT description FROM photos WHERE description <> ''"))
        sentencesPerDescription << sentenceCount(row[0].toString());
    EXPECT_TRUE(sentencesPerDescription.contains(1) && sentencesPerDescription.contains(3))
        << "short and long photo descriptions";

    const QString biography = db.rows("SELECT description FROM biographies LIMIT 1").at(0).at(0).toString();
    EXPECT_TRUE(biography.contains("<h1>") && biography.contains("<h2>") && biography.count("<p>") >= 3);
    // Exactly one heading written with attributes: the page emphasises only the plain ones.
    static const QRegularExpression headingWithAttributes(QStringLiteral("<h[12] [^>]+>"));
    EXPECT_EQ(biography.count(headingWithAttributes), 1) << biography.toStdString();
}

// Video cards read an identifier out of each address form and offer the whole description only
// past 10 characters; the first page, newest twelve first, must show every case.
TEST_F(ShippedContent, videosHaveEveryAddressFormAndDescriptionLengthOnTheirFirstPage) {
    const QString video = QStringLiteral("watch\\?v=[A-Za-z0-9_-]{11}");
    const QString playlist = QStringLiteral("list=PL[A-Za-z0-9_-]{32}");
    // Each pattern describes what follows the host, and formOf() matches it against the complete
    // address. An address ending in "&t=90s" is therefore too long for the plain watch form and
    // falls through to the start time form, so the order of the entries does not decide the
    // result.
    const std::pair<QString, QString> forms[] = {
        {"watch", video},
        {"start time", video + "&t=[0-9]+s"},
        {"video of a playlist", video + "&" + playlist},
        {"playlist", "playlist\\?" + playlist},
    };
    const auto formOf = [&](const QString &address) {
        for (const auto &[name, pattern] : forms) {
            if (QRegularExpression(
                    QRegularExpression::anchoredPattern("https://www\\.youtube\\.com/" + pattern))
                    .match(address)
                    .hasMatch())
                return name;
        }
        return QStringLiteral("unknown");
    };
    const auto lengthOf = [](const QString &description) {
        // Sorts descriptions around the limit: 10 characters is the last length shown without the
        // offer and 11 the first with it. These two are tested first, so a text of that length is
        // named by its length even if it has three sentences.
        if (description.size() == 10 || description.size() == 11)
            return QString::number(description.size());
        if (description.isEmpty() || sentenceCount(description) >= 3)
            return description.isEmpty() ? QStringLiteral("empty") : QStringLiteral("long");
        return QStringLiteral("other");
    };
    for (const QString &file : kShippedLanguageFiles) {
        SCOPED_TRACE(file.toStdString());
        // The highest id counts as the newest, so descending order puts the first page at indexes
        // 0 to 11.
        const auto videos = Reader(path(file)).rows("SELECT url, description FROM videos ORDER BY id DESC");
        QSet<QString> firstPageForms, firstPageLengths;
        int watch = 0;
        for (size_t index = 0; index < videos.size(); ++index) {
            const QString form = formOf(videos[index][0].toString());
            EXPECT_NE(form, "unknown") << videos[index][0].toString().toStdString();
            watch += form == "watch";
            if (index < 12) {
                firstPageForms << form;
                firstPageLengths << lengthOf(videos[index][1].toString());
            }
        }
        // Integer division rounds down, so "more than half" holds for odd counts as well: 25
        // videos give 12, and at least 13 must be plain watch addresses.
        EXPECT_GT(watch, int(videos.size()) / 2) << "most are plain watch addresses";
        EXPECT_EQ(firstPageForms, (QSet<QString>{"watch", "start time", "video of a playlist", "playlist"}));
        // Unlike the forms above, the lengths are checked by inclusion, because a first page may
        // also hold descriptions classed as "other".
        EXPECT_TRUE(firstPageLengths.contains(QSet<QString>{"empty", "10", "11", "long"}));
    }
}

// The songs follow one pattern in every album, which the hymns page's tests count on.
TEST_F(ShippedContent, songsFollowTheLyricsAudioAndActivePattern) {
    const Reader db(path("common/common.db"));
    // Each condition is true for a song that breaks its rule in either direction: a value missing
    // where it should be present, or present where it should be missing. By these rules order 34
    // has neither lyrics nor audio (34 % 17 = 0), order 5 lacks only lyrics (5 % 11 = 5), order 10
    // lacks only audio (10 % 7 = 3), and order 40 is inactive.
    const std::pair<const char *, const char *> mismatches[] = {
        {"lyrics", R"((content IS NULL) <> ("order" % 17 = 0 OR "order" % 11 = 5))"},
        {"audio", R"((audio IS NULL) <> ("order" % 17 = 0 OR "order" % 7 = 3))"},
        {"inactive", R"((is_active = 0) <> ("order" % 40 = 0))"},
    };
    for (const auto &[rule, mismatch] : mismatches)
        EXPECT_EQ(db.number(QStringLiteral("SELECT COUNT(*) FROM sings WHERE %1").arg(mismatch)), 0) << rule;
    EXPECT_GT(db.number("SELECT COUNT(*) FROM sings WHERE album_id = 1 AND is_active = 1"), 100);
    // Joins the ids of the inactive albums into one text, so this holds when album 7 is the only
    // one. A second inactive album would give something like "7,8", which converts to 0.
    EXPECT_EQ(db.number("SELECT group_concat(id) FROM albums WHERE is_active = 0"), 7);
}

// The assemblies page opens on the first country's first city; these are the rows it must cope
// with, where its tests find them.
TEST_F(ShippedContent, directoryHoldsTheAssembliesPagesSpecialRows) {
    const Reader db(path("common/common.db"));
    // Returns the first country's cities in display order, each with its number of assemblies. The
    // subquery yields 0 for a city without any, where an inner join would drop the city from the
    // result.
    const auto cities = db.rows(
        R"(SELECT c.id, (SELECT COUNT(*) FROM assemblies a WHERE a.city_id = c.id) FROM cities c
           WHERE c.country_id = (SELECT id FROM countries ORDER BY "order" LIMIT 1) ORDER BY c."order")");
    // The loop, back() and front() below rely on this. Three cities mean at least two with
    // assemblies before the empty last one.
    ASSERT_GE(cities.size(), 3u);
    for (size_t index = 0; index + 1 < cities.size(); ++index)
        EXPECT_GE(cities[index][1].toInt(), 1) << "city " << cities[index][0].toInt();
    EXPECT_EQ(cities.back()[1].toInt(), 0) << "the first country's last city has no assemblies";
    const int firstCity = cities.front()[0].toInt();

    // The rule is checked in both directions: assemblies 4, 13, 22 and so on have no leadership
    // row, and the next query requires one for each other assembly.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM heads WHERE assembly_id % 9 = 4"), 0);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM assemblies a WHERE a.id % 9 <> 4"
                        " AND NOT EXISTS (SELECT 1 FROM heads WHERE assembly_id = a.id)"),
              0);
    // At least one assembly without a leader must be in the first city, the one visible when the
    // page opens.
    EXPECT_GE(db.number(QStringLiteral("SELECT COUNT(*) FROM assemblies WHERE id % 9 = 4 AND city_id = %1")
                            .arg(firstCity)),
              1);

    // One leadership row names no brother, and it is its assembly's newest: no leader to show,
    // though an older row names one.
    const auto missing = db.rows(
        "SELECT h.id, (SELECT MAX(id) FROM heads WHERE assembly_id = h.assembly_id),"
        " (SELECT COUNT(*) FROM heads WHERE assembly_id = h.assembly_id),"
        " (SELECT city_id FROM assemblies WHERE id = h.assembly_id)"
        " FROM heads h WHERE h.brother_id NOT IN (SELECT id FROM brothers)");
    ASSERT_EQ(missing.size(), 1u);
    // The row must itself be the newest, and the next check asks for an older one beside it. As
    // only one row in the table lacks its brother, that older row does name one.
    EXPECT_EQ(missing[0][0], missing[0][1]);
    EXPECT_GE(missing[0][2].toInt(), 2);
    EXPECT_EQ(missing[0][3].toInt(), firstCity);

    // Some assemblies changed leader, and their newest row names a brother.
    EXPECT_GE(db.number("SELECT COUNT(*) FROM heads h WHERE h.brother_id IN (SELECT id FROM brothers)"
                        " AND h.id = (SELECT MAX(id) FROM heads WHERE assembly_id = h.assembly_id)"
                        " AND h.id > (SELECT MIN(id) FROM heads WHERE assembly_id = h.assembly_id)"),
              1);
}

TEST_F(ShippedContent, commonDatabaseServesHymnsLanguagesAndTheDirectory) {
    const Reader db(path("common/common.db"));
    EXPECT_GE(db.number("SELECT COUNT(*) FROM albums WHERE is_active = 1"), 6);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM albums WHERE is_active = 0"), 1);
    // Takes the largest number of active songs in an active album, so one album above 100 is
    // enough.
    EXPECT_GT(
        db.number("SELECT MAX(c) FROM (SELECT COUNT(*) AS c FROM sings s JOIN albums a ON a.id = s.album_id"
                  " WHERE s.is_active = 1 AND a.is_active = 1 GROUP BY s.album_id)"),
        100);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM sings WHERE content IS NULL AND audio IS NULL"), 1);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM sings WHERE content IS NOT NULL AND audio IS NULL"), 1);

    EXPECT_GE(db.number("SELECT COUNT(*) FROM langues"), 12);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM langues WHERE web_translation IS NULL"), 1);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM langues WHERE is_active = 0"), 1);
    // clang-format off
    const QStringList builtIn{"1 en-en English", "2 fr-fr Français", "3 es-es Español", "4 pt-pt Português",
                              "6 cn-zh 中文", "7 in-hi हिन्दी", "8 sa-ar العربية", "9 ir-fa فارسی"};
    // clang-format on
    QStringList languages;
    // Joins id, code and name into one text, so a language passes only when all three agree. A
    // known code under another id fails, while languages outside the list above may be present.
    for (const Row &row : db.rows("SELECT id, initial, libelle FROM langues"))
        languages << QStringLiteral("%1 %2 %3").arg(row[0].toInt()).arg(row[1].toString(), row[2].toString());
    for (const QString &language : builtIn)
        EXPECT_TRUE(languages.contains(language)) << language.toStdString();
    // The complete set of values allowed for web_translation. A language may have none, and those
    // rows are left out of the query.
    const QStringList translations{"en", "fr", "es", "pt", "ar", "de", "fa", "hi", "it", "ja",
                                   "ro", "ru", "ta", "zh", "tr", "id", "nl", "no", "pl"};
    for (const Row &row : db.rows("SELECT web_translation FROM langues WHERE web_translation IS NOT NULL"))
        EXPECT_TRUE(translations.contains(row[0].toString())) << row[0].toString().toStdString();

    // Checks the shape only, digits and separators with a closing Z; a month of 13 would still
    // match.
    static const QRegularExpression iso8601(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"));
    QSet<QString> released;
    for (const Row &row : db.rows("SELECT langue, updated_at FROM langue_last_updateds")) {
        released << row[0].toString();
        EXPECT_TRUE(iso8601.match(row[1].toString()).hasMatch()) << row[1].toString().toStdString();
    }
    EXPECT_TRUE(released.contains("common"));
    // Each language listed needs a release date of its own under the same code, in addition to the
    // entry for the common database.
    for (const Row &row : db.rows("SELECT initial FROM langues"))
        EXPECT_TRUE(released.contains(row[0].toString())) << row[0].toString().toStdString();

    EXPECT_GE(db.number("SELECT COUNT(*) FROM countries c WHERE NOT EXISTS (SELECT 1 FROM cities WHERE "
                        "country_id = c.id)"),
              1);
    // The directory must hang together: a city whose country is missing, or an assembly whose city
    // is missing, is counted and fails. The checks around these ask for the opposite, gaps that
    // are wanted, such as a country without cities.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM cities WHERE country_id NOT IN (SELECT id FROM countries)"), 0);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM assemblies WHERE city_id NOT IN (SELECT id FROM cities)"), 0);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM assemblies a WHERE NOT EXISTS (SELECT 1 FROM heads WHERE "
                        "assembly_id = a.id)"),
              1);
    EXPECT_GE(
        db.number("SELECT COUNT(*) FROM (SELECT 1 FROM heads GROUP BY assembly_id HAVING COUNT(*) > 1)"), 1);
}

TEST(PhraseBanks, everyLanguageHasABankOfTheSharedShape) {
    // Compared as an ordered list, so languages() must return the codes alphabetically, and a new
    // bank has to be added here in its place.
    const QStringList languages{"ar", "de", "en", "es", "fa", "fr", "hi", "it", "pt", "ru", "sw", "zh"};
    EXPECT_EQ(PhraseBank::languages(), languages);
    for (const QString &language : languages)
        EXPECT_NO_THROW(PhraseBank::load(language)) << language.toStdString();
}

TEST(LanguageDatabases, followTheLocaleCodeLayoutAndFallBackToEnglish) {
    QTemporaryDir dir;
    const Generator generator(dir.path());
    // Uses the title of sermon 1 as a sample of the words a database was written with, which is
    // enough to tell one bank from another here.
    const auto firstTitle = [](const QString &file) {
        return Reader(file).rows("SELECT title FROM sermons WHERE number = 1").at(0).at(0).toString();
    };
    // Kept as the reference for the fallback check at the end of the test.
    const QString english = firstTitle(generator.writeLanguage("en-en"));

    // The part of the code before the hyphen names the folder and the part after it the file:
    // "cn-zh" becomes zefira_zh.db in cn.
    EXPECT_EQ(generator.writeLanguage("cn-zh"), dir.filePath("cn/zefira_zh.db"));
    EXPECT_TRUE(
        firstTitle(dir.filePath("cn/zefira_zh.db")).contains(QRegularExpression(QStringLiteral("\\p{Han}"))));

    // Lingala has no bank of its own: a valid database in English words.
    EXPECT_EQ(generator.writeLanguage("cd-ln"), dir.filePath("cd/zefira_ln.db"));
    EXPECT_EQ(firstTitle(dir.filePath("cd/zefira_ln.db")), english);
}

// The codes become parts of a path, so a wrong shape has to be refused, including those that would
// climb out of the output directory or add a folder to it.
TEST(LanguageDatabases, refuseCodesThatAreNotLocaleCodes) {
    QTemporaryDir dir;
    // "fr-fr\n" passed a pattern closed by a plain "$" and named a file with a line break in it.
    for (const char *code :
         {"fr", "fr_fr", "fr-", "fr-frenc", "f1-fr", "../fr-fr", "fr-fr/..", "fr-fr\n", ""}) {
        EXPECT_THROW(Generator(dir.path()).writeLanguage(code), std::invalid_argument) << code;
    }
    // Throwing is not enough: the refusal must come before a folder or file has been created for
    // any of these codes.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(LargeCorpus, holdsAtLeast1200SermonsAnd150000Verses) {
    QTemporaryDir dir;
    // Declared after dir, so the database is closed before the directory is deleted. The corpus
    // asked for averages at least 125 verses a sermon if it holds exactly 1200 sermons.
    const Reader db(Generator(dir.path()).writeLanguage("en-en", kLargeCorpus));
    EXPECT_GE(db.number("SELECT COUNT(*) FROM sermons"), 1200);
    EXPECT_GE(db.number("SELECT COUNT(*) FROM verses"), 150000);
}

TEST(StagedDatabase, leavesNothingBehindWhenNotFinished) {
    QTemporaryDir dir;
    const QString target = dir.filePath("x/zefira_x.db");
    {
        // Goes out of scope at the end of this block without being completed, so the checks that
        // follow see what its destruction leaves on disk.
        StagedDatabase db(target);
        db.run("CREATE TABLE t (x)");
    }
    EXPECT_FALSE(QFile::exists(target));
    // Looks past the target's own name, so a working file left beside it under another name fails
    // as well.
    EXPECT_TRUE(QDir(dir.filePath("x")).isEmpty());
}

}  // namespace
}  // namespace tobrenn::contentgen
