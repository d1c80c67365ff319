/*
 * Builds sample text by filling a phrase bank's patterns and joining its sentences. Verses are put
 * together from random draws, while titles and passages are picked by index arithmetic alone. The
 * composer holds only a reference to the bank, so the bank must outlive it.
 */
#include "textcomposer.h"

#include "phrasebank.h"
#include "random.h"

#include <QStringList>

namespace tobrenn::contentgen {
namespace {

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString markedUp(Random &random, const QString &html) {
    switch (random.below(4)) {
        case 0:
            return QStringLiteral("<b>%1</b>").arg(html);
        case 1:
            return QStringLiteral("<i>%1</i>").arg(html);
        case 2:
            return QStringLiteral("<em>%1</em>").arg(html);
        default:
            return QStringLiteral("<span class=\"tb-emphasis\">%1</span>").arg(html);
    }
}

}  // namespace

QString TextComposer::sermonTitle(int titleIndex) const {
    // The index runs through the heads first and moves to the next tail after each full round:
    // with 10 heads, index 23 gives head 3 and tail 2. It must not be negative, as % could then
    // give a negative subscript.
    const QString head = m_bank.titleHeads[titleIndex % PhraseBank::kTitleHeads];
    const QString tail = m_bank.titleTails[titleIndex / PhraseBank::kTitleHeads % PhraseBank::kTitleTails];
    return QString(m_bank.titlePattern)
        .replace(QStringLiteral("{head}"), head)
        .replace(QStringLiteral("{tail}"), tail);
}

QString TextComposer::sentence(Random &random) const {
    const bool withOpener = random.chance(30);
    const QString opener = withOpener ? random.pick(m_bank.openers) : QString();
    // Escaping comes before markedUp(), so that characters from the bank show as text while the
    // added tags stay intact.
    const QString text = capitalised(opener + random.pick(m_bank.clauses)).toHtmlEscaped();
    return random.chance(15) ? markedUp(random, text) : text;
}

QString TextComposer::verse(Random &random) const {
    QString html = sentence(random);
    // The first sentence is already there, so a count of 3 adds two more.
    for (int count = random.between(1, 4); count > 1; --count) {
        html += random.chance(20) ? QStringLiteral("\n") : m_bank.sentenceSeparator;
        html += sentence(random);
    }
    return html;
}

QString TextComposer::seeAlso(const QString &title, int number) const {
    return QString(m_bank.seeAlso)
        .replace(QStringLiteral("{title}"), title)
        .replace(QStringLiteral("{number}"), QString::number(number));
}

QString TextComposer::passage(const QStringList &sentences, int first, int count) const {
    QStringList picked;
    // Five sentences with first 3 and count 4 give entries 3, 4, 0 and 1. The list must not be
    // empty when count is above 0.
    for (int k = 0; k < count; ++k)
        picked << sentences[(first + k) % sentences.size()];
    return picked.join(m_bank.sentenceSeparator);
}

QString TextComposer::biography() const {
    static const QString plainHeading = QStringLiteral("<h2>%1</h2>");
    static const QString headingOfItsOwn =
        QStringLiteral(R"(<h2 class="tb-aside" style="color: #8a5a00; font-style: italic">%1</h2>)");
    QStringList html{QStringLiteral("<h1>%1</h1>").arg(m_bank.biographyTitle.toHtmlEscaped())};
    for (qsizetype index = 0; index < m_bank.biography.size(); ++index) {
        const BiographySection &section = m_bank.biography[index];
        // A lone section counts as the last one and gets the styled heading.
        const bool last = index == m_bank.biography.size() - 1;
        html << (last ? headingOfItsOwn : plainHeading).arg(section.heading.toHtmlEscaped());
        for (const QString &paragraph : section.paragraphs)
            html << QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    }
    return html.join(QLatin1Char('\n'));
}

}  // namespace tobrenn::contentgen
