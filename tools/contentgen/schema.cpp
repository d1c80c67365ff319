/*
 * Describes the tables of the language and common databases as data and turns each description
 * into SQL. The two lists are the single source for table names, columns and indexes, while
 * createStatement() and indexStatements() only format what a Table holds. The statements are
 * separate because tables are made before the rows and indexes after them. findTable() gives
 * access to one description by name.
 */
#include "schema.h"

#include <algorithm>
#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

// With exactly this type SQLite makes the column an alias of the rowid, so lookups by id need no
// index of their own.
const QString kId = QStringLiteral("INTEGER PRIMARY KEY");
const QString kInteger = QStringLiteral("INTEGER");
const QString kRequiredInteger = QStringLiteral("INTEGER NOT NULL");
const QString kText = QStringLiteral("TEXT");
const QString kRequiredText = QStringLiteral("TEXT NOT NULL");
const QString kBlob = QStringLiteral("BLOB NOT NULL");

// Quoting is required, not cosmetic: several tables have a column called order, which is an SQL
// keyword. A double quote inside the identifier is not escaped, so names must not contain one.
QString quoted(const QString &identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Used by both lists, so the image table has the same layout in either database. Here the bytes
// sit in the row itself, unlike the gallery tables, which hold a url.
Table imageTable() {
    return {"image_sermons", {{"id", kId}, {"name", kRequiredText}, {"file", kBlob}}, {{"name"}}};
}

// Named by the application's model map but read by no screen: kept present and empty.
Table reservedTable(const QString &name) {
    return {name, {{"id", kId}, {"title", kText}, {"description", kText}, {"is_active", kInteger}}, {}};
}

Table galleryTable(const QString &name) {
    return {name,
            {{"id", kId},
             {"title", kText},
             {"description", kText},
             {"url", kText},
             {"is_active", kInteger},
             {"event_id", kInteger}},
            {}};
}

}  // namespace

// For "heads" this gives CREATE TABLE "heads" ("id" INTEGER PRIMARY KEY, "assembly_id" INTEGER,
// "brother_id" INTEGER). The type is appended unquoted because it carries the constraints as well.
QString Table::createStatement() const {
    QStringList definitions;
    for (const Column &column : columns)
        definitions << quoted(column.name) + QLatin1Char(' ') + column.type;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), definitions.join(QStringLiteral(", ")));
}

// Index names share one namespace across an SQLite database, so each starts with its table's name.
// The verses index becomes CREATE INDEX "verses_by_sermon_id_number" ON "verses" ("sermon_id",
// "number"). None is UNIQUE, so duplicates are not refused.
QStringList Table::indexStatements() const {
    QStringList statements;
    for (const QStringList &indexColumns : indexes) {
        QStringList quotedColumns;
        for (const QString &column : indexColumns)
            quotedColumns << quoted(column);
        const QString indexName = name + QStringLiteral("_by_") + indexColumns.join(QLatin1Char('_'));
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(quoted(indexName), quoted(name), quotedColumns.join(QStringLiteral(", ")));
    }
    return statements;
}

// Built on the first call and kept until the program ends, so references into it stay valid. It
// copies the type constants above, so it must not be called while another file's globals are being
// initialised. In the two-column indexes the order matters: (sermon_id, number) serves a search
// for one sermon's verses as well as for a single verse, but not one by number alone.
const std::vector<Table> &languageTables() {
    static const std::vector<Table> tables{
        {"sermons",
         {{"id", kId},
          {"number", kRequiredInteger},
          {"chapter", kRequiredText},
          {"title", kRequiredText},
          {"sub_title", kText},
          {"publication_date", kText},
          {"audio", kText},
          {"cover", kText},
          {"similar_sermon", kText},
          {"is_active", kRequiredInteger},
          {"audio_name", kText},
          {"video", kText},
          {"time", kText},
          {"cover_picture", kText},
          {"cover_url", kText},
          {"pdf", kText},
          {"epub", kText},
          {"legende", kText}},
         {{"number"}}},
        {"verses",
         {{"id", kId},
          {"sermon_id", kRequiredInteger},
          {"number", kRequiredInteger},
          {"title", kText},
          {"content", kRequiredText},
          {"verse_links", kText},
          {"info", kText},
          {"link_at_content", kText},
          {"url_content", kText}},
         {{"sermon_id", "number"}}},
        {"concordances",
         {{"id", kId},
          {"num_pred", kRequiredInteger},
          {"num_verset", kRequiredInteger},
          {"concordance", kRequiredText}},
         {{"num_pred", "num_verset"}}},
        imageTable(),
        galleryTable("photos"),
        galleryTable("videos"),
        {"biographies", {{"id", kId}, {"description", kText}}, {}},
        reservedTable("travels"),
        reservedTable("books"),
        reservedTable("dbs"),
        reservedTable("informations"),
        reservedTable("testimonies"),
        reservedTable("statistics"),
    };
    return tables;
}

// Columns such as city_id and album_id are plain integers without REFERENCES, so SQLite does not
// check that the row they point to exists; whoever writes the rows must keep them consistent. The
// sings index on (album_id, order) can deliver an album's songs already in order.
const std::vector<Table> &commonTables() {
    static const std::vector<Table> tables{
        {"albums",
         {{"id", kId},
          {"title", kRequiredText},
          {"description", kText},
          {"order", kInteger},
          {"is_active", kInteger}},
         {}},
        {"sings",
         {{"id", kId},
          {"album_id", kInteger},
          {"title", kRequiredText},
          {"content", kText},
          {"audio", kText},
          {"order", kInteger},
          {"is_active", kInteger}},
         {{"album_id", "order"}}},
        {"langues",
         {{"id", kId},
          {"initial", kRequiredText},
          {"libelle", kRequiredText},
          {"web_translation", kText},
          {"order", kInteger},
          {"is_active", kInteger}},
         {}},
        {"langue_last_updateds",
         {{"id", kId}, {"langue", kRequiredText}, {"updated_at", kRequiredText}},
         {{"langue"}}},
        {"countries",
         {{"id", kId},
          {"name", kRequiredText},
          {"sigle", kText},
          {"order", kInteger},
          {"is_active", kInteger}},
         {}},
        {"cities",
         {{"id", kId},
          {"libelle", kRequiredText},
          {"country_id", kInteger},
          {"order", kInteger},
          {"is_active", kInteger}},
         {{"country_id"}}},
        {"assemblies",
         {{"id", kId},
          {"name", kRequiredText},
          {"address", kText},
          {"city_id", kInteger},
          {"is_active", kInteger}},
         {{"city_id"}}},
        {"heads", {{"id", kId}, {"assembly_id", kInteger}, {"brother_id", kInteger}}, {{"assembly_id"}}},
        {"brothers", {{"id", kId}, {"full_name", kRequiredText}, {"phone", kText}}, {}},
        imageTable(),
        reservedTable("singers"),
    };
    return tables;
}

// The result points into the given vector, so never pass a temporary. The name must match exactly,
// including case. An unknown one is a programming error, hence logic_error rather than
// runtime_error.
const Table &findTable(const std::vector<Table> &tables, const QString &name) {
    const auto found =
        std::find_if(tables.begin(), tables.end(), [&](const Table &t) { return t.name == name; });
    if (found == tables.end())
        throw std::logic_error("unknown table " + name.toStdString());
    return *found;
}

}  // namespace tobrenn::contentgen
