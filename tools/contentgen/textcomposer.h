#pragma once

#include <QString>
#include <QStringList>

namespace tobrenn::contentgen {

class Random;
struct PhraseBank;

// Puts a language's phrases together into titles, verse texts and the biography.
class TextComposer final {
public:
    explicit TextComposer(const PhraseBank &bank) : m_bank(bank) {}

    // One of PhraseBank::kTitleHeads * kTitleTails different titles.
    QString sermonTitle(int titleIndex) const;
    // An HTML fragment of one to four sentences, some of them marked up, line feeds marking
    // line breaks.
    QString verse(Random &random) const;
    QString seeAlso(const QString &title, int number) const;
    // `count` sentences of `sentences` from entry `first` on (wrapping), as one plain text.
    QString passage(const QStringList &sentences, int first, int count) const;
    // An <h1> title, then <h2> sections of paragraphs; the last section's heading carries a class
    // and a style of its own, which the page must leave as they are.
    QString biography() const;

private:
    QString sentence(Random &random) const;

    const PhraseBank &m_bank;
};

}  // namespace tobrenn::contentgen
