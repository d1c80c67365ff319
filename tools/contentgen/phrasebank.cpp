/*
 * Reads one language's phrase bank from a JSON resource and checks it while copying it into a
 * PhraseBank. The raw object is wrapped in a BankReader, whose accessors either return usable text
 * or throw, so load() can fill the result field by field without checks of its own for missing
 * entries. A bank is therefore complete or not returned at all. languages() lists the banks that
 * exist, and forLanguage() uses that list to choose between the wanted bank and the English one.
 */
#include "phrasebank.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

const QString kBankFolder = QStringLiteral(":/contentgen/lang/");

// Keeps the language beside the JSON object so that each error names its bank. A child reader
// inherits the language but not the parent's key: a missing "audio" inside "linkLabels" is
// reported as "audio is missing".
class BankReader final {
public:
    BankReader(QString language, QJsonObject object)
        : m_language(std::move(language)), m_object(std::move(object)) {}

    // mayBeEmpty only lifts the ban on empty text. An absent key or a number still fails, because
    // neither is a JSON string.
    QString text(const QString &key, bool mayBeEmpty = false) const {
        if (!m_object.value(key).isString() || (!mayBeEmpty && m_object.value(key).toString().isEmpty()))
            fail(key + QStringLiteral(" is missing"));
        return m_object.value(key).toString();
    }

    // A missing key and a value that is not an array both convert to an empty array, so they end
    // at "is missing". An entry that is not a string converts to empty text and is refused in the
    // loop. A negative expected accepts any count from one up.
    QStringList list(const QString &key, qsizetype expected = -1) const {
        QStringList values;
        for (const QJsonValue &value : m_object.value(key).toArray()) {
            if (value.toString().isEmpty())
                fail(key + QStringLiteral(" holds an empty or non-text entry"));
            values << value.toString();
        }
        if (values.isEmpty())
            fail(key + QStringLiteral(" is missing"));
        if (expected >= 0 && values.size() != expected)
            fail(QStringLiteral("%1 must hold %2 entries").arg(key).arg(expected));
        return values;
    }

    BankReader child(const QString &key) const {
        if (!m_object.value(key).isObject())
            fail(key + QStringLiteral(" is missing"));
        return {m_language, m_object.value(key).toObject()};
    }

    bool has(const QString &key) const { return m_object.contains(key); }
    QJsonArray array(const QString &key) const { return m_object.value(key).toArray(); }

    [[noreturn]] void fail(const QString &problem) const {
        throw std::runtime_error(QStringLiteral("phrase bank %1: %2").arg(m_language, problem).toStdString());
    }

private:
    QString m_language;
    QJsonObject m_object;
};

QJsonObject readBank(const QString &language) {
    QFile file(kBankFolder + language + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no phrase bank for language " + language.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Catches a parse failure, which leaves a null document, as well as valid JSON whose top level
    // is an array.
    if (!document.isObject())
        throw std::runtime_error("phrase bank " + language.toStdString() + ": " +
                                 error.errorString().toStdString());
    return document.object();
}

}  // namespace

PhraseBank PhraseBank::load(const QString &language) {
    const BankReader bank(language, readBank(language));
    PhraseBank result;
    result.titlePattern = bank.text("titlePattern");
    result.sentenceSeparator = bank.text("sentenceSeparator", true);
    result.titleHeads = bank.list("titleHeads", kTitleHeads);
    result.titleTails = bank.list("titleTails", kTitleTails);
    // Counts are exact, neither minimum nor maximum: a bank with five subtitles stops here with
    // "subtitles must hold 6 entries". Changing a number means changing every bank with it.
    result.subtitles = bank.list("subtitles", 6);
    result.openers = bank.list("openers", 10);
    result.clauses = bank.list("clauses", 24);
    result.headings = bank.list("headings", 10);
    result.seeAlso = bank.text("seeAlso");
    const BankReader labels = bank.child("linkLabels");
    result.audioLabel = labels.text("audio");
    result.videoLabel = labels.text("video");
    result.documentLabel = labels.text("document");
    result.photoTitles = bank.list("photoTitles", 8);
    result.photoDescriptions = bank.list("photoDescriptions", 6);
    result.videoTitles = bank.list("videoTitles", 6);
    result.videoDescriptions = bank.list("videoDescriptions", 5);
    // size() counts UTF-16 code units, so 10 passes and 11 fails. first() needs no guard because
    // list() has already insisted on five entries.
    if (result.videoDescriptions.first().size() > 10)
        bank.fail(QStringLiteral("the first video description must be short"));
    result.videoBriefs = bank.list("videoBriefs", 2);
    if (result.videoBriefs[0].size() != 10 || result.videoBriefs[1].size() != 11)
        bank.fail(QStringLiteral("the video briefs must be 10 and 11 characters long"));

    const BankReader biography = bank.child("biography");
    result.biographyTitle = biography.text("title");
    // array() does not fail on a missing key; the loop then adds nothing and the count check below
    // reports it. A section that is not an object becomes an empty one and fails on its heading.
    for (const QJsonValue &section : biography.array("sections")) {
        const BankReader reader(language, section.toObject());
        result.biography.append({reader.text("heading"), reader.list("paragraphs")});
    }
    if (result.biography.size() < 2)
        bank.fail(QStringLiteral("the biography needs two sections: plain headings and one of its own"));

    // The only optional part. Without the key, hymns stays empty as a std::optional; with it, all
    // four members must be present and the lists full.
    if (bank.has("hymns")) {
        const BankReader hymns = bank.child("hymns");
        result.hymns = HymnBank{hymns.text("album"), hymns.text("description"), hymns.list("titles", 10),
                                hymns.list("lines", 16)};
    }
    return result;
}

// Lower-cases the code first, so "FR" finds fr.json. The fallback goes through load() too, and so
// throws if the English bank itself is absent or faulty.
PhraseBank PhraseBank::forLanguage(const QString &language) {
    const QString key = language.toLower();
    return load(languages().contains(key) ? key : QStringLiteral("en"));
}

QStringList PhraseBank::languages() {
    QStringList codes;
    // Sorted by name, so the order does not depend on how the folder is stored. Chopping five
    // characters removes ".json": "fr.json" gives "fr".
    for (const QString &file :
         QDir(kBankFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        codes << file.chopped(5);
    return codes;
}

}  // namespace tobrenn::contentgen
