#pragma once

#include "corpus.h"
#include "media_address.h"
#include "phrasebank.h"
#include "textcomposer.h"

#include <QVariantMap>

namespace tobrenn::contentgen {

class StagedDatabase;
class Random;

// Writes the database of one content language: sermons with their verses, concordances and
// images, photos, videos and the biography.
class LanguageDatabaseWriter final {
public:
    // `language` is the second part of a locale code ("fr", "zh"); it picks the phrase bank and
    // names the language in media addresses. Recordings, documents and photos are named below
    // `mediaBase`.
    LanguageDatabaseWriter(const QString &language, const CorpusSize &size, QString mediaBase);
    LanguageDatabaseWriter(const LanguageDatabaseWriter &) = delete;
    LanguageDatabaseWriter &operator=(const LanguageDatabaseWriter &) = delete;

    void write(const QString &path) const;

private:
    void writeSermons(StagedDatabase &db) const;
    void writeConcordances(StagedDatabase &db) const;
    void writeImages(StagedDatabase &db) const;
    void writePhotos(StagedDatabase &db) const;
    void writeVideos(StagedDatabase &db) const;
    void writeBiography(StagedDatabase &db) const;
    QString videoDescription(int id) const;
    QVariantMap sermonRow(Random &random, const SermonPlan &sermon) const;
    QVariantMap verseRow(Random &random, const SermonPlan &sermon, int number, int id) const;
    QVariant verseLinks(Random &random, int sermon, int verse) const;
    QString mediaAddress(const QString &folder, const QString &file) const;
    QString sampleMediaAddress(const samplemedia::MediaItem &item) const;

    QString m_language;
    QString m_mediaBase;
    PhraseBank m_bank;
    TextComposer m_composer;
    Corpus m_corpus;
};

}  // namespace tobrenn::contentgen
