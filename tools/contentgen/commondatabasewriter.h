#pragma once

#include <QJsonObject>

namespace tobrenn::contentgen {

class Database;

// Writes the database shared by all languages: hymns, the language list with release dates,
// the assemblies directory and a fallback cover image.
class CommonDatabaseWriter final {
public:
    CommonDatabaseWriter();

    void write(const QString &path) const;

private:
    void writeHymns(Database &db) const;
    void writeLanguages(Database &db) const;
    void writeDirectory(Database &db) const;
    void writeImages(Database &db) const;

    QJsonObject m_data;
};

}  // namespace tobrenn::contentgen
