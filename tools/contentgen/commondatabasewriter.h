#pragma once

#include <QJsonObject>
#include <QString>

namespace tobrenn::contentgen {

class StagedDatabase;

// Writes the database shared by all languages: hymns, the language list with release dates,
// the assemblies directory and a fallback cover image.
class CommonDatabaseWriter final {
public:
    // Song recordings are named below `mediaBase`.
    explicit CommonDatabaseWriter(QString mediaBase);

    void write(const QString &path) const;

private:
    void writeHymns(StagedDatabase &db) const;
    void writeLanguages(StagedDatabase &db) const;
    void writeDirectory(StagedDatabase &db) const;
    void writeImages(StagedDatabase &db) const;

    QJsonObject m_data;
    QString m_mediaBase;
};

}  // namespace tobrenn::contentgen
