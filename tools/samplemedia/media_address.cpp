/*
 * Translates between a media item and the path that names it, in both directions. The builder
 * functions set the fields a kind uses and leave the others at their defaults; parseRelativePath()
 * goes through the same builders, so an item made by them compares equal after a round trip if its
 * values fit the patterns. A change to a path's layout must therefore be made both in
 * relativePath() and in the matching pattern.
 */
#include "media_address.h"

#include <QRegularExpression>

namespace tobrenn::samplemedia {

namespace {

// Numbers are written without leading zeros, so one item has one address.
QRegularExpression exactly(QString pattern) {
    // Each placeholder becomes one capture group, numbered from left to right, so the group
    // numbers used in parseRelativePath() follow the order in the path. At most six digits keep
    // toInt() from overflowing, and 0 is refused.
    pattern.replace(QStringLiteral("<language>"), QStringLiteral("([a-z]{2,4})"))
        .replace(QStringLiteral("<number>"), QStringLiteral("([1-9][0-9]{0,5})"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

const QRegularExpression kSermonRecording = exactly(QStringLiteral(R"(audio/<language>/<number>\.mp3)"));
const QRegularExpression kSermonDocument = exactly(QStringLiteral(R"(pdf/<language>/<number>\.pdf)"));
const QRegularExpression kVerseAttachment =
    exactly(QStringLiteral(R"(files/<language>/tb<number>-v<number>-<number>\.(mp3|mp4|pdf))"));
const QRegularExpression kHymnRecording = exactly(QStringLiteral(R"(hymns/<number>/<number>\.mp3)"));
const QRegularExpression kPhoto = exactly(QStringLiteral(R"(photos/<number>/<number>\.jpg)"));
const QRegularExpression kLongRecording = exactly(QStringLiteral(R"(large/<number>\.mp3)"));

int number(const QRegularExpressionMatch &match, int group) {
    return match.captured(group).toInt();
}

}  // namespace

MediaItem sermonRecording(const QString &language, int sermon) {
    // The kind stays at its default, SermonRecording, so a builder that starts from this item must
    // set its own.
    MediaItem item;
    item.language = language;
    item.sermon = sermon;
    item.extension = QStringLiteral("mp3");
    return item;
}

MediaItem sermonDocument(const QString &language, int sermon) {
    MediaItem item = sermonRecording(language, sermon);
    item.kind = MediaKind::SermonDocument;
    item.extension = QStringLiteral("pdf");
    return item;
}

MediaItem verseAttachment(const QString &language, int sermon, int verse, int attachment,
                          const QString &extension) {
    MediaItem item = sermonRecording(language, sermon);
    item.kind = MediaKind::VerseAttachment;
    item.verse = verse;
    item.attachment = attachment;
    item.extension = extension;
    return item;
}

MediaItem hymnRecording(int album, int order) {
    MediaItem item;
    item.kind = MediaKind::HymnRecording;
    item.album = album;
    item.order = order;
    item.extension = QStringLiteral("mp3");
    return item;
}

MediaItem photoImage(int event, int photo) {
    MediaItem item;
    item.kind = MediaKind::Photo;
    item.event = event;
    item.photo = photo;
    item.extension = QStringLiteral("jpg");
    return item;
}

MediaItem longRecording(int mebibytes) {
    MediaItem item;
    item.kind = MediaKind::LongRecording;
    item.mebibytes = mebibytes;
    item.extension = QStringLiteral("mp3");
    return item;
}

QString relativePath(const MediaItem &item) {
    switch (item.kind) {
        case MediaKind::SermonRecording:
            return QStringLiteral("audio/%1/%2.mp3").arg(item.language).arg(item.sermon);
        case MediaKind::SermonDocument:
            return QStringLiteral("pdf/%1/%2.pdf").arg(item.language).arg(item.sermon);
        case MediaKind::VerseAttachment:
            // Each arg() fills the lowest marker left, so the calls must keep the markers' order:
            // fr, sermon 12, verse 3, attachment 1 and mp3 give files/fr/tb12-v3-1.mp3.
            return QStringLiteral("files/%1/tb%2-v%3-%4.%5")
                .arg(item.language)
                .arg(item.sermon)
                .arg(item.verse)
                .arg(item.attachment)
                .arg(item.extension);
        case MediaKind::HymnRecording:
            return QStringLiteral("hymns/%1/%2.mp3").arg(item.album).arg(item.order);
        case MediaKind::Photo:
            return QStringLiteral("photos/%1/%2.jpg").arg(item.event).arg(item.photo);
        case MediaKind::LongRecording:
            return QStringLiteral("large/%1.mp3").arg(item.mebibytes);
    }
    // Reached only when kind holds a value outside the enumerators; having no default case lets
    // compilers warn about a kind without a path.
    return {};
}

std::optional<MediaItem> parseRelativePath(const QString &path) {
    // The patterns start with different folder names, so at most one can match and the order of
    // the tests does not matter.
    if (const auto match = kSermonRecording.match(path); match.hasMatch())
        return sermonRecording(match.captured(1), number(match, 2));
    if (const auto match = kSermonDocument.match(path); match.hasMatch())
        return sermonDocument(match.captured(1), number(match, 2));
    if (const auto match = kVerseAttachment.match(path); match.hasMatch())
        return verseAttachment(match.captured(1), number(match, 2), number(match, 3), number(match, 4),
                               match.captured(5));
    if (const auto match = kHymnRecording.match(path); match.hasMatch())
        return hymnRecording(number(match, 1), number(match, 2));
    if (const auto match = kPhoto.match(path); match.hasMatch())
        return photoImage(number(match, 1), number(match, 2));
    // The limit is checked here because the pattern alone admits numbers up to 999999:
    // large/4096.mp3 is accepted, large/4097.mp3 falls through to nothing.
    if (const auto match = kLongRecording.match(path);
        match.hasMatch() && number(match, 1) <= kMaxLongRecordingMebibytes)
        return longRecording(number(match, 1));
    return std::nullopt;
}

QString mediaAddress(const QString &base, const MediaItem &item) {
    return base + QLatin1Char('/') + relativePath(item);
}

QString contentType(const MediaItem &item) {
    // The extension decides, not the kind, since a verse attachment can be any of three types.
    // Anything not listed, an empty extension included, counts as MP3 audio.
    if (item.extension == u"pdf")
        return QStringLiteral("application/pdf");
    if (item.extension == u"mp4")
        return QStringLiteral("video/mp4");
    if (item.extension == u"jpg")
        return QStringLiteral("image/jpeg");
    return QStringLiteral("audio/mpeg");
}

quint16 defaultMediaPort() {
    return TOBRENN_MEDIA_PORT;
}

QString mediaBase(quint16 port) {
    // There is no slash at the end, because mediaAddress() puts one in.
    return QStringLiteral("http://127.0.0.1:%1/media").arg(port);
}

QString defaultMediaBase() {
    return mediaBase(defaultMediaPort());
}

}  // namespace tobrenn::samplemedia
