/*
 * Turns a media item into the bytes of its file, worked out from the item's own fields, so a file
 * can be dropped and made again. makeFile branches to a photo, a PDF or a recording. A recording
 * goes from recordingPlan through recordingSamples, which adds a tone to the spoken words, to the
 * MP3 encoder, and for "mp4" on into a container. SampleMediaCache keeps finished files under one
 * lock. LongRecording takes another path: it computes a size and serves views into one short
 * recording shared by the whole process.
 */
#include "sample_media.h"

#include "mp4_container.h"
#include "pdf_document.h"
#include "photo_image.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tobrenn::samplemedia {

namespace {

constexpr int kLengths = 8;
constexpr double kLowestToneHertz = 330;  // a semitone higher for each second of length
constexpr double kToneLevel = 0.12;       // of full scale: under the voice's loudness
constexpr double kFadeSeconds = 0.25;
constexpr int kLongUnitSeconds = 10;

// "fr" -> "F R": espeak-ng says the letters.
QString spelled(const QString &language) {
    QStringList letters;
    for (const QChar letter : language.toUpper())
        letters << QString(letter);
    return letters.join(QLatin1Char(' '));
}

// The key must not be negative. Key 12 gives step 4: 6 + 4 = 10 seconds and 330 * 2^(4/12), about
// 416 Hz. Keys 8 apart get the same length and tone.
RecordingPlan plan(QString title, QString words, int key) {
    const int step = key % kLengths;
    return {std::move(title), std::move(words), kShortestRecordingSeconds + step,
            kLowestToneHertz * std::pow(2.0, step / 12.0)};
}

// Fades the edges of samples[begin, end) in and out, so that nothing clicks.
void fadeEdges(Samples &samples, size_t begin, size_t end) {
    // Half the range is the upper limit, so the two ramps never overlap in a short one. An empty
    // range gives a fade of 0 and the loop, with its division, is skipped.
    const size_t fade = std::min<size_t>(size_t(kFadeSeconds * kSpeechSampleRate), (end - begin) / 2);
    for (size_t i = 0; i < fade; ++i) {
        const double gain = double(i) / double(fade);
        samples[begin + i] = qint16(samples[begin + i] * gain);
        samples[end - 1 - i] = qint16(samples[end - 1 - i] * gain);
    }
}

// Made on the first call, which other threads wait for. If making it throws, the static stays
// unset and the next call tries again.
std::shared_ptr<const Mp3Recording> longRecordingUnit() {
    static const auto unit = [] {
        const RecordingPlan long_{QStringLiteral("Long recording"), QStringLiteral("Long recording."),
                                  kLongUnitSeconds, kLowestToneHertz};
        return std::make_shared<const Mp3Recording>(
            encodeMp3(recordingSamples(long_), kSpeechSampleRate, long_.title));
    }();
    return unit;
}

}  // namespace

RecordingPlan recordingPlan(const MediaItem &item) {
    switch (item.kind) {
        case MediaKind::SermonRecording:
            return plan(
                QStringLiteral("Sermon %1 (%2)").arg(item.sermon).arg(item.language),
                QStringLiteral("Sermon %1, language %2.").arg(item.sermon).arg(spelled(item.language)),
                item.sermon);
        case MediaKind::VerseAttachment:
            // The sum changes when either number goes up by one. Verse 2 attachment 1 and verse 1
            // attachment 2 both have key 3, so both last 9 seconds.
            return plan(QStringLiteral("Tb.%1 verse %2, attachment %3 (%4)")
                            .arg(item.sermon)
                            .arg(item.verse)
                            .arg(item.attachment)
                            .arg(item.language),
                        QStringLiteral("Sermon %1, verse %2, link %3.")
                            .arg(item.sermon)
                            .arg(item.verse)
                            .arg(item.attachment),
                        item.verse + item.attachment);
        case MediaKind::HymnRecording:
            return plan(QStringLiteral("Album %1, hymn %2").arg(item.album).arg(item.order),
                        QStringLiteral("Album %1, hymn %2.").arg(item.album).arg(item.order), item.order);
        case MediaKind::SermonDocument:
        case MediaKind::Photo:
        case MediaKind::LongRecording:
            break;
    }
    throw std::invalid_argument("not a short recording: " + relativePath(item).toStdString());
}

// Needs plan.seconds of at least 1: with 0 the unsigned subtraction below would wrap around.
Samples recordingSamples(const RecordingPlan &plan) {
    const size_t total = size_t(plan.seconds) * kSpeechSampleRate;
    const size_t pause = size_t(kPauseSeconds * kSpeechSampleRate);
    Samples samples = speak(plan.words);
    // Two pauses are held back, one for the silence and one so that some tone is left. Of 6
    // seconds, 132300 samples, the words may fill 119070. Words cut here end abruptly, hence the
    // fade.
    if (samples.size() + pause * 2 > total) {
        samples.resize(total - pause * 2);
        fadeEdges(samples, 0, samples.size());
    }
    const size_t toneStart = samples.size() + pause;
    // Fills the pause and the tone's place with silence; the loop then overwrites only the part
    // from toneStart.
    samples.resize(total, 0);
    for (size_t i = toneStart; i < total; ++i)
        samples[i] = qint16(
            kToneLevel * 32767 *
            std::sin(2 * std::numbers::pi * plan.toneHertz * double(i - toneStart) / kSpeechSampleRate));
    fadeEdges(samples, toneStart, total);
    return samples;
}

DocumentText documentText(const MediaItem &item) {
    const QString footer =
        QStringLiteral("A sample document made by content-server for development and tests.");
    switch (item.kind) {
        case MediaKind::SermonDocument:
            return {QStringLiteral("Sermon %1 (%2)").arg(item.sermon).arg(item.language),
                    {QStringLiteral("The document of sermon Tb.%1 in the language %2.")
                         .arg(item.sermon)
                         .arg(item.language),
                     footer}};
        case MediaKind::VerseAttachment:
            return {QStringLiteral("Tb.%1 verse %2, attachment %3 (%4)")
                        .arg(item.sermon)
                        .arg(item.verse)
                        .arg(item.attachment)
                        .arg(item.language),
                    {QStringLiteral("Attached to verse %1 of sermon Tb.%2.").arg(item.verse).arg(item.sermon),
                     footer}};
        case MediaKind::SermonRecording:
        case MediaKind::HymnRecording:
        case MediaKind::Photo:
        case MediaKind::LongRecording:
            break;
    }
    throw std::invalid_argument("not a document: " + relativePath(item).toStdString());
}

// A long recording is refused here with std::invalid_argument, since neither documentText nor
// recordingPlan accepts its kind.
QByteArray makeFile(const MediaItem &item) {
    if (item.kind == MediaKind::Photo)
        return photoJpeg(item);
    if (item.extension == u"pdf") {
        const DocumentText text = documentText(item);
        return textPdf(text.title, text.lines);
    }
    const RecordingPlan plan = recordingPlan(item);
    const Mp3Recording recording = encodeMp3(recordingSamples(plan), kSpeechSampleRate, plan.title);
    // The MP4 gets the frames alone, without the ID3 tag that carries the title.
    return item.extension == u"mp4" ? mp4WithMp3Audio(recording.frames) : recording.file();
}

std::shared_ptr<const QByteArray> SampleMediaCache::file(const MediaItem &item) {
    const QString key = relativePath(item);
    {
        const std::lock_guard guard(m_lock);
        if (const auto kept = m_files.find(key); kept != m_files.end())
            return kept->second;
    }
    // Made outside the lock: two first requests of one file may both make it, and get equal bytes.
    auto made = std::make_shared<const QByteArray>(makeFile(item));
    // If another thread stored the same key meanwhile, emplace keeps that entry and this caller
    // still returns its own copy. Clearing the map does not disturb callers, whose shared pointers
    // keep their files alive.
    const std::lock_guard guard(m_lock);
    if (m_files.size() >= kKeptFiles)
        m_files.clear();  // a crawl of every address must not grow without end; a refill is cheap
    m_files.emplace(key, made);
    return made;
}

LongRecording::LongRecording(int mebibytes) : m_unit(longRecordingUnit()) {
    const quint64 wanted = quint64(mebibytes) << 20;
    const quint64 head = quint64(m_unit->tag.size());
    const quint64 unit = quint64(m_unit->frames.size());
    // Rounds up to whole units, at least one, and the inner min keeps the subtraction from going
    // below zero. With a 100-byte tag and 80000-byte frames, 1 MiB needs 13.1 units, so 14, which
    // makes 1120100 bytes.
    m_size = head + std::max<quint64>(1, (wanted - std::min(wanted, head) + unit - 1) / unit) * unit;
}

// The view points into the shared unit and is not a copy. It stops at the end of the tag or of one
// repeat, so it may be shorter than asked, and callers go on from where it ended. With a 100-byte
// tag and 80000-byte frames, offset 160050 falls at 79950 in the frames and yields at most 50
// bytes.
QByteArrayView LongRecording::piece(quint64 offset, quint64 maxLength) const {
    if (offset >= m_size || maxLength == 0)
        return {};
    const quint64 head = quint64(m_unit->tag.size());
    const QByteArrayView from =
        offset < head ? QByteArrayView(m_unit->tag).sliced(qsizetype(offset))
                      : QByteArrayView(m_unit->frames)
                            .sliced(qsizetype((offset - head) % quint64(m_unit->frames.size())));
    return from.first(qsizetype(std::min<quint64>(quint64(from.size()), maxLength)));
}

}  // namespace tobrenn::samplemedia
