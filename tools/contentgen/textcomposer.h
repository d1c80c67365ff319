#pragma once

#include <QString>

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
    QString biography() const;

private:
    QString sentence(Random &random) const;

    const PhraseBank &m_bank;
};

}  // namespace tobrenn::contentgen
