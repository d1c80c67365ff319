#pragma once

#include "corpus.h"
#include "media_address.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tobrenn::contentgen {

// Where each database goes under an output folder, laid out as the application keeps them:
// "<first part>/zefira_<second part>.db" for a locale code, "common/common.db" for the rest.
// Recordings, documents and photos are named below `mediaBase`.
class Generator final {
public:
    explicit Generator(QString outputDir, QString mediaBase = samplemedia::defaultMediaBase())
        : m_outputDir(std::move(outputDir)), m_mediaBase(std::move(mediaBase)) {}

    // The locale codes whose databases ship with the program.
    static QStringList shippedLocales();

    // Each returns the path written. A code that is not a locale code throws std::invalid_argument.
    QString writeLanguage(const QString &localeCode, const CorpusSize &size = kSampleCorpus) const;
    QString writeCommon() const;
    QStringList writeShipped() const;

private:
    QString m_outputDir;
    QString m_mediaBase;
};

}  // namespace tobrenn::contentgen
