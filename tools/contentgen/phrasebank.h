#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tobrenn::contentgen {

struct BiographySection final {
    QString heading;
    QStringList paragraphs;
};

struct HymnBank final {
    QString album;
    QString description;
    QStringList titles;
    QStringList lines;
};

// The words of one language. Every bank holds the same number of entries in each list, entry i
// of one language translating entry i of another, so that one plan renders the same corpus in
// every language.
struct PhraseBank final {
    static constexpr int kTitleHeads = 12;
    static constexpr int kTitleTails = 10;

    QString titlePattern;  // "{head}" and "{tail}" in the language's word order
    QString sentenceSeparator;
    QStringList titleHeads;
    QStringList titleTails;
    QStringList subtitles;
    QStringList openers;  // each ends with its own punctuation and spacing
    QStringList clauses;  // written to follow an opener; capitalised when they open a sentence
    QStringList headings;
    QString seeAlso;  // "{title}" and "{number}"
    QString audioLabel;
    QString videoLabel;
    QString documentLabel;
    QStringList photoTitles;
    QStringList photoDescriptions;
    QStringList videoTitles;
    QStringList videoDescriptions;  // the first one is at most 10 characters long
    // Two video descriptions of exactly 10 and 11 characters (UTF-16 code units, as the page counts
    // them): either side of the length from which a video card offers the whole description.
    QStringList videoBriefs;
    QString biographyTitle;
    QList<BiographySection> biography;
    std::optional<HymnBank> hymns;

    // The bank of a language part such as "fr" or "zh"; throws when there is none.
    static PhraseBank load(const QString &language);
    // The bank of a language part, or the English one for a language without a bank of its own.
    static PhraseBank forLanguage(const QString &language);
    static QStringList languages();
};

}  // namespace tobrenn::contentgen
