/*
 * Turns an updater's JSON answer into a checked manifest, or throws at the first thing wrong.
 * Version, notes and date come from the top object; address and signature come from there too, or
 * from the asked platform's entry when `platforms` is given. The helpers tell absent, wrongly
 * typed and malformed values apart, so that the error names the field. The signature only has to
 * be text here; nothing is verified.
 */
#include "update_manifest.h"

#include "update_error.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tobrenn {
namespace {

UpdateError invalidValue(const QString &field, const QString &reason) {
    return UpdateError(QStringLiteral("invalid value for `%1`: %2").arg(field, reason));
}

UpdateError fieldNotSet(const QString &field) {
    return UpdateError(QStringLiteral("the `%1` field was not set on the updater response").arg(field));
}

// A missing field and an explicit null both count as absent. A number or object throws, even where
// the field may be left out.
std::optional<QString> optionalText(const QJsonObject &object, const QString &field) {
    const QJsonValue value = object.value(field);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw invalidValue(field, QStringLiteral("expected a string"));
    return value.toString();
}

// An empty string counts as set and is returned; only an absent field throws here.
QString requiredText(const QJsonObject &object, const QString &field) {
    if (std::optional<QString> text = optionalText(object, field))
        return *text;
    throw fieldNotSet(field);
}

// RFC 3339 wants a full date, a full time and an offset; ISO 8601 alone would also take a bare
// date or a local time.
void checkRfc3339(const QString &text) {
    // Anchored, so text before or after the date fails. The separator class holds `T`, `t` and a
    // space.
    static const QRegularExpression grammar(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}[Tt "
                       "][0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?([Zz]|[+-][0-9]{2}:[0-9]{2})")));
    if (!grammar.match(text).hasMatch())
        throw invalidValue(QStringLiteral("pub_date"),
                           QStringLiteral("`%1` is not an RFC 3339 date and time").arg(text));
    // Brings the looser spellings, `t`, `z` or a space, into the form Qt reads. Index 10 is the
    // place right after the ten characters of the date, and it exists only because the grammar
    // matched first.
    QString iso = text.toUpper();
    iso[10] = QLatin1Char('T');
    // The grammar looks at digits alone: `2024-02-30T10:00:00Z` matches it and is refused here.
    if (!QDateTime::fromString(iso, Qt::ISODateWithMs).isValid())
        throw invalidValue(QStringLiteral("pub_date"),
                           QStringLiteral("`%1` names no existing date and time").arg(text));
}

QUrl packageAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw invalidValue(QStringLiteral("url"), QStringLiteral("`%1` is not an http(s) address").arg(text));
    return url;
}

}  // namespace

UpdateManifest UpdateManifest::parse(const QByteArray &json, const QString &platformKey) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw UpdateError(
            QStringLiteral("the updater response is not valid JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        throw UpdateError(QStringLiteral("the updater response is not a JSON object"));
    const QJsonObject manifest = document.object();

    UpdateManifest result;
    result.version = requiredText(manifest, QStringLiteral("version"));
    QString reason;
    const std::optional<SemanticVersion> version = SemanticVersion::parse(result.version, &reason);
    if (!version)
        throw invalidValue(QStringLiteral("version"), reason);
    result.semanticVersion = *version;
    result.notes = optionalText(manifest, QStringLiteral("notes"));
    result.pubDate = optionalText(manifest, QStringLiteral("pub_date"));
    if (result.pubDate)
        checkRfc3339(*result.pubDate);

    // A manifest with `platforms` speaks for several platforms; one without it only for this one.
    QJsonObject package = manifest;
    // A null `platforms` counts as absent. When the object has no entry for this platform,
    // `toObject` gives an empty one, so the error is that `url` was not set; an address in the top
    // object is not used instead.
    if (const QJsonValue platforms = manifest.value(QStringLiteral("platforms"));
        !platforms.isUndefined() && !platforms.isNull()) {
        if (!platforms.isObject())
            throw invalidValue(QStringLiteral("platforms"), QStringLiteral("expected an object"));
        package = platforms.toObject().value(platformKey).toObject();
    }
    result.url = packageAddress(requiredText(package, QStringLiteral("url")));
    result.signature = requiredText(package, QStringLiteral("signature"));
    return result;
}

}  // namespace tobrenn
