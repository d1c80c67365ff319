#pragma once

#include "corpus.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tobrenn::contentgen {

// Where each database goes under an output folder, laid out as the application keeps them:
// "<first part>/zefira_<second part>.db" for a locale code, "common/common.db" for the rest.
class Generator final {
public:
    explicit Generator(QString outputDir) : m_outputDir(std::move(outputDir)) {}

    // The locale codes whose databases ship with the program.
    static QStringList shippedLocales();

    // Each returns the path written. A code that is not a locale code throws std::invalid_argument.
    QString writeLanguage(const QString &localeCode, const CorpusSize &size = kSampleCorpus) const;
    QString writeCommon() const;
    QStringList writeShipped() const;

private:
    QString m_outputDir;
};

}  // namespace tobrenn::contentgen
