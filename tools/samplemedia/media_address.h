#pragma once

#include <QString>

#include <optional>

namespace tobrenn::samplemedia {

// Every file the sample content names: contentgen writes these addresses and content-server makes
// the files from them, so the address alone says what the file holds.
enum class MediaKind {
    SermonRecording,  // audio/<language>/<sermon>.mp3
    SermonDocument,   // pdf/<language>/<sermon>.pdf
    VerseAttachment,  // files/<language>/tb<sermon>-v<verse>-<attachment>.<mp3|mp4|pdf>
    HymnRecording,    // hymns/<album>/<order>.mp3
    Photo,            // photos/<event>/<photo>.jpg
    LongRecording,    // large/<mebibytes>.mp3: named by no content, asked for by benchmarks
};

struct MediaItem final {
    MediaKind kind = MediaKind::SermonRecording;
    QString language;    // second part of a locale code, lower case: "fr", "zh"
    int sermon = 0;      // sermon number
    int verse = 0;       // verse number
    int attachment = 0;  // position among the verse's attachments, from 1
    int album = 0;
    int order = 0;      // hymn's place in its album
    int event = 0;      // the event a photo belongs to
    int photo = 0;      // photo id
    int mebibytes = 0;  // least size of a long recording
    QString extension;  // "mp3", "mp4", "pdf" or "jpg"

    bool operator==(const MediaItem &) const = default;
};

MediaItem sermonRecording(const QString &language, int sermon);
MediaItem sermonDocument(const QString &language, int sermon);
MediaItem verseAttachment(const QString &language, int sermon, int verse, int attachment,
                          const QString &extension);
MediaItem hymnRecording(int album, int order);
MediaItem photoImage(int event, int photo);
MediaItem longRecording(int mebibytes);

// The largest long recording served, so that an address cannot ask for an endless body.
inline constexpr int kMaxLongRecordingMebibytes = 4096;

// The path below the media base: "audio/fr/12.mp3".
QString relativePath(const MediaItem &item);
// The item a relative path names, or nothing for any path that relativePath() does not write.
std::optional<MediaItem> parseRelativePath(const QString &path);
// base + "/" + relativePath(item).
QString mediaAddress(const QString &base, const MediaItem &item);

// "audio/mpeg", "video/mp4", "application/pdf" or "image/jpeg".
QString contentType(const MediaItem &item);

// The loopback port the build chose for sample media, and its base "http://127.0.0.1:<port>/media".
quint16 defaultMediaPort();
QString mediaBase(quint16 port);
QString defaultMediaBase();

}  // namespace tobrenn::samplemedia
