#pragma once

#include "media_address.h"
#include "mp3_encoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

namespace tobrenn::samplemedia {

// Recordings last from kShortestRecordingSeconds to that plus 7: their words, a pause, a tone.
inline constexpr int kShortestRecordingSeconds = 6;
inline constexpr double kPauseSeconds = 0.3;

// What a recording says and how long it lasts: the spoken words, then a soft tone until the end.
// Neighbours (sermon 3 and 4, hymn 7 and 8) differ in length and pitch, so a listener, or a test
// reading the length, can tell which one plays.
struct RecordingPlan final {
    QString title;  // the ID3 title
    QString words;
    int seconds = 0;
    double toneHertz = 0;
};

// Not for documents.
RecordingPlan recordingPlan(const MediaItem &item);
// Exactly plan.seconds long at kSpeechSampleRate; words that would run longer are cut.
Samples recordingSamples(const RecordingPlan &plan);

// The title and lines of a document item.
struct DocumentText final {
    QString title;
    QStringList lines;
};
DocumentText documentText(const MediaItem &item);

// The file of any item but a long recording: an MP3, an MP4, a PDF or a JPEG.
QByteArray makeFile(const MediaItem &item);

// Files made from their address on first use and kept for the next requests: a player asks for
// the same file several times, a range at a time. Safe to use from several threads.
class SampleMediaCache final {
public:
    static constexpr size_t kKeptFiles = 256;

    std::shared_ptr<const QByteArray> file(const MediaItem &item);

private:
    std::mutex m_lock;
    std::map<QString, std::shared_ptr<const QByteArray>> m_files;
};

// A recording of at least the asked size: an ID3 tag, then one short recording's frames over and
// over. Never held whole: each piece is read from the one short recording.
class LongRecording final {
public:
    explicit LongRecording(int mebibytes);

    quint64 size() const { return m_size; }
    // The bytes from `offset`, at most `maxLength` of them and at least one while offset < size().
    QByteArrayView piece(quint64 offset, quint64 maxLength) const;

private:
    std::shared_ptr<const Mp3Recording> m_unit;
    quint64 m_size = 0;
};

}  // namespace tobrenn::samplemedia
