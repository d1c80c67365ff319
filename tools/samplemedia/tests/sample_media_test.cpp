/*
 * Makes sample files and reads them back with other programs' eyes: lame's decoder for MP3,
 * pdftotext for PDF, Qt's reader for JPEG and a small box walker for MP4. The helpers at the top
 * turn bytes into something to compare, and the tests check it against the plan the file was made
 * from. Several tests make a file twice and want equal bytes, because the cache may drop a file
 * and make it again. The recording tests need espeak-ng on the machine and the document test needs
 * pdftotext.
 */
#include "sample_media.h"
#include "media_address.h"
#include "mp3_encoder.h"
#include "mp3_frames.h"
#include "mp4_container.h"
#include "pdf_document.h"
#include "photo_image.h"
#include "speech.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <map>

namespace tobrenn::samplemedia {
namespace {

// What a decoder makes of an MP3 file.
struct Decoded {
    qint64 samples = 0;
    int sampleRate = 0;
    double rms = 0;  // of the whole, on a 0..1 scale
};

// Decodes with lame's own decoder, frame by frame as a player would.
Decoded decode(const QByteArray &file) {
    hip_t decoder = hip_decode_init();
    // A frame holds at most 1152 samples per channel, so the buffers have room to spare.
    std::vector<short> left(1152 * 4), right(1152 * 4);
    Decoded result;
    double squares = 0;
    // The decoder is fed frames only, so the tag is skipped first. The frames are views into this
    // array, which has to outlive the loop.
    const QByteArray stream = file.sliced(id3v2TagSize(file));
    mp3data_struct header{};
    for (const QByteArrayView frame : splitFrames(stream)) {
        // lame takes a non-const pointer for its input, hence the cast.
        auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(frame.data()));
        int count =
            hip_decode1_headers(decoder, bytes, size_t(frame.size()), left.data(), right.data(), &header);
        // One frame in does not mean one frame out: the decoder may hold samples back. Calls with
        // no new bytes fetch what is ready until it returns 0, for more input needed, or a
        // negative number, for an error.
        while (count > 0) {
            for (int i = 0; i < count; ++i)
                squares += double(left[i]) * left[i];
            result.samples += count;
            count = hip_decode1_headers(decoder, nullptr, 0, left.data(), right.data(), &header);
        }
        EXPECT_GE(count, 0) << "a frame did not decode";
    }
    hip_decode_exit(decoder);
    result.sampleRate = header.samplerate;
    // Dividing by 32768 puts full scale at 1. A file that decodes to nothing gets 0 instead of a
    // division by zero.
    result.rms = result.samples > 0 ? std::sqrt(squares / double(result.samples)) / 32768 : 0;
    return result;
}

// A tool that fails or takes over 30 seconds marks the test as failed but does not stop it; the
// caller still gets whatever was printed.
QByteArray runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QByteArray pdfText(const QByteArray &pdf) {
    QTemporaryDir dir;
    QFile file(dir.filePath("document.pdf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the bytes to disk before pdftotext opens the file by name. The directory is
    // removed when the function returns.
    file.close();
    return runTool("pdftotext", {"-layout", file.fileName(), "-"});
}

// The boxes of one level of an MP4 file, by type (each type once at the levels we read).
std::map<QByteArray, QByteArrayView> boxes(QByteArrayView level) {
    // A box is a 4-byte big-endian size, which counts its own 8-byte header, then a 4-byte type
    // and the content. The map holds the content without the header, as views into the caller's
    // bytes, so calling this again on a content lists the boxes inside it.
    std::map<QByteArray, QByteArrayView> found;
    while (level.size() >= 8) {
        const quint32 size = qFromBigEndian<quint32>(level.data());
        // A size under 8 would not get past the header and could loop forever, and one beyond the
        // level would slice out of range. Either ends the walk with the boxes found so far.
        if (size < 8 || size > quint64(level.size()))
            break;
        found[level.sliced(4, 4).toByteArray()] = level.sliced(8, size - 8);
        level = level.sliced(size);
    }
    return found;
}

// The offset counts from the start of the box's content, and four bytes must follow it; nothing
// checks this.
quint32 u32At(QByteArrayView bytes, qsizetype offset) {
    return qFromBigEndian<quint32>(bytes.data() + offset);
}

TEST(MediaAddress, everyItemReadsBackFromItsPath) {
    const std::vector<std::pair<MediaItem, QString>> cases = {
        {sermonRecording("fr", 12), "audio/fr/12.mp3"},
        {sermonDocument("zh", 3), "pdf/zh/3.pdf"},
        {verseAttachment("pt", 1, 2, 1, "mp3"), "files/pt/tb1-v2-1.mp3"},
        {verseAttachment("es", 40, 113, 2, "mp4"), "files/es/tb40-v113-2.mp4"},
        {verseAttachment("ar", 5, 7, 1, "pdf"), "files/ar/tb5-v7-1.pdf"},
        {hymnRecording(3, 117), "hymns/3/117.mp3"},
        {photoImage(4, 36), "photos/4/36.jpg"},
        {longRecording(120), "large/120.mp3"},
    };
    // Both directions are checked, so writing and parsing cannot drift apart in the same test run.
    for (const auto &[item, path] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(relativePath(item), path);
        EXPECT_EQ(parseRelativePath(path), item);
    }
    EXPECT_EQ(mediaAddress("http://127.0.0.1:21000/media", hymnRecording(1, 2)),
              "http://127.0.0.1:21000/media/hymns/1/2.mp3");
    EXPECT_EQ(defaultMediaBase(), QStringLiteral("http://127.0.0.1:%1/media").arg(defaultMediaPort()));
}

TEST(MediaAddress, namesNothingForPathsItDoesNotWrite) {
    // The parser must accept only the exact spelling that relativePath writes, so that one item
    // has one path: "012" would be a second name for 12. The rest try other letter case, a
    // trailing newline, steps to a parent folder, extra or absent parts, extensions that do not
    // fit the kind, and sizes out of range.
    for (const char *path : {"",
                             "audio/fr/0.mp3",
                             "audio/fr/012.mp3",
                             "audio/FR/1.mp3",
                             "audio/fr/1.mp3\n",
                             "/audio/fr/1.mp3",
                             "../audio/fr/1.mp3",
                             "audio/fr/../fr/1.mp3",
                             "audio/fr/1.MP3",
                             "audio/fr/1.mp3/x",
                             "audio/fr/1.pdf",
                             "files/fr/tb1-v2-3.exe",
                             "files/fr/tb1-v2.mp3",
                             "hymns/1/2.pdf",
                             "covers/fr/cover_01.png",
                             "photos/1/01.jpg",
                             "photos/1/1.jpeg",
                             "photos/1/1.png",
                             "photos/fr/1.jpg",
                             "photos/1.jpg",
                             "large/0.mp3",
                             "large/4097.mp3",
                             "large/1234567.mp3"}) {
        EXPECT_EQ(parseRelativePath(path), std::nullopt) << path;
    }
}

TEST(SampleRecordings, decodeToTheirPlannedLengthWithSound) {
    const MediaItem items[] = {sermonRecording("fr", 3), sermonRecording("fr", 4), hymnRecording(2, 7),
                               verseAttachment("en", 1, 2, 1, "mp3")};
    std::set<int> lengths;
    for (const MediaItem &item : items) {
        SCOPED_TRACE(relativePath(item).toStdString());
        const QByteArray file = makeFile(item);
        const RecordingPlan plan = recordingPlan(item);
        const Decoded decoded = decode(file);
        EXPECT_EQ(decoded.sampleRate, kMp3SampleRate);
        // Counted at the MP3's rate, since that is what the decoder gives back, and not at the
        // rate of the speech.
        const qint64 planned = qint64(plan.seconds) * kMp3SampleRate;
        // The encoder adds its delay and pads the last frame.
        EXPECT_GE(decoded.samples, planned);
        // Allows three frames of 1152 samples for that delay and padding.
        EXPECT_LE(decoded.samples, planned + 3 * 1152);
        // The tone alone peaks at 0.12 of full scale, an rms of about 0.085, so a recording with
        // real sound clears this easily while silence does not.
        EXPECT_GT(decoded.rms, 0.02) << "nothing to hear";
        EXPECT_TRUE(file.contains(plan.title.toLatin1())) << "no title tag";
        // A player fetches a file in ranges, and the cache may remake it between two of them.
        // Different bytes would then join two files in one playback.
        EXPECT_EQ(makeFile(item), file) << "not the same bytes on a second run";
        lengths.insert(plan.seconds);
    }
    // Sermon 3 and the attachment, verse 2 plus 1, both have key 3 and last 9 seconds. Sermon 4
    // lasts 10 and hymn 7 lasts 13, so four items give three lengths.
    EXPECT_EQ(lengths.size(), 3u) << "sermons 3 and 4 must differ, and so must the others";
}

TEST(SampleRecordings, neighboursDifferInLength) {
    // The range crosses the points where the length starts over, such as 7 to 8, where it drops
    // from 13 seconds to 6.
    for (int number = 1; number < 40; ++number) {
        EXPECT_NE(recordingPlan(sermonRecording("fr", number)).seconds,
                  recordingPlan(sermonRecording("fr", number + 1)).seconds);
        EXPECT_NE(recordingPlan(hymnRecording(1, number)).seconds,
                  recordingPlan(hymnRecording(1, number + 1)).seconds);
    }
}

// Words cut short would make the largest corpus's recordings say only part of their name.
TEST(SampleRecordings, theLongestWordsFitTheShortestRecording) {
    const MediaItem longest[] = {verseAttachment("en", 1250, 150, 2, "mp3"), sermonRecording("en", 1256),
                                 hymnRecording(12, 196)};
    for (const MediaItem &item : longest) {
        const QString words = recordingPlan(item).words;
        // Speaks the words directly, because recordingSamples would already have cut them to fit.
        const double seconds = double(speak(words).size()) / kSpeechSampleRate;
        // The same limit as in recordingSamples: 6 seconds less two pauses of 0.3 leaves 5.4 for
        // the words. The attachment, key 152, and the sermon, key 1256, are multiples of 8 and
        // really do get the shortest length.
        EXPECT_LT(seconds + 2 * kPauseSeconds, kShortestRecordingSeconds) << words.toStdString();
    }
}

TEST(SampleMp4, holdsTheRecordingsFramesInItsAudioTrack) {
    const MediaItem video = verseAttachment("fr", 1, 2, 2, "mp4");
    const QByteArray mp4 = makeFile(video);
    // Encodes the same samples again to have frames to compare with. The title may differ, as it
    // belongs to the tag and the MP4 holds only frames.
    const Mp3Recording recording = encodeMp3(recordingSamples(recordingPlan(video)), kSpeechSampleRate, "x");
    const std::vector<QByteArrayView> frames = splitFrames(recording.frames);
    // Without frames the loop below would compare nothing and pass.
    ASSERT_FALSE(frames.empty());

    const auto top = boxes(mp4);
    ASSERT_TRUE(top.contains("ftyp") && top.contains("moov") && top.contains("mdat"));
    // Goes down moov, trak, mdia, minf and stbl. The views stay valid after the temporary maps are
    // gone because they point into mp4, and at() throws when a box is absent, which fails the
    // test.
    const auto trak = boxes(boxes(top.at("moov")).at("trak"));
    const auto mdia = boxes(trak.at("mdia"));
    const auto stbl = boxes(boxes(mdia.at("minf")).at("stbl"));
    // The content of stsd begins with fields of its own and not with a box, so the names are
    // searched for as bytes.
    EXPECT_NE(stbl.at("stsd").indexOf("mp4a"), -1);
    EXPECT_NE(stbl.at("stsd").indexOf("esds"), -1);

    const QByteArrayView stsz = stbl.at("stsz");
    // In stsz the version and flags take bytes 0 to 3, a common size 4 to 7 and the sample count 8
    // to 11; the sizes of the samples follow from 12, four bytes each.
    ASSERT_EQ(u32At(stsz, 8), frames.size());
    // The first chunk's offset, counted from the start of the file. The loop adds up sizes from
    // here, so the samples have to lie back to back.
    const qsizetype offset = u32At(stbl.at("stco"), 8);
    qsizetype at = offset;
    for (size_t i = 0; i < frames.size(); ++i) {
        const quint32 size = u32At(stsz, 12 + qsizetype(i) * 4);
        ASSERT_EQ(QByteArrayView(mp4).sliced(at, size), frames[i]) << "sample " << i;
        at += size;
    }
    EXPECT_EQ(at, mp4.size()) << "the samples must end the file";
    const QByteArrayView stts = stbl.at("stts");
    const QByteArrayView mdhd = mdia.at("mdhd");
    // The first stts entry holds a sample count and the ticks of each sample, and their product
    // must be the whole duration. 400 frames of 1152 ticks would make 460800. The product is taken
    // in 64 bits so that it cannot wrap and match by chance.
    EXPECT_EQ(quint64(u32At(stts, 8)) * u32At(stts, 12), u32At(mdhd, 16)) << "track duration";
    EXPECT_EQ(u32At(mdhd, 12), quint32(kMp3SampleRate)) << "time scale";
}

TEST(SampleDocuments, readAsTextWithTheirTitleAndLines) {
    const std::vector<std::pair<MediaItem, QStringList>> cases = {
        {sermonDocument("fr", 12), {"Sermon 12 (fr)", "Tb.12"}},
        {verseAttachment("pt", 1, 2, 2, "pdf"),
         {"Tb.1 verse 2, attachment 2 (pt)", "verse 2 of sermon Tb.1"}},
    };
    for (const auto &[item, expected] : cases) {
        const QByteArray file = makeFile(item);
        const QString text = QString::fromUtf8(pdfText(file));
        for (const QString &part : expected)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_EQ(makeFile(item), file);
    }
    // Parentheses delimit a PDF string and a backslash escapes, so both must survive in the title.
    // The accented letter must come through, and the Chinese character is expected as a question
    // mark.
    const QString escaped = QString::fromUtf8(pdfText(textPdf("a (b) \\c", {"é ok", "中"})));
    EXPECT_TRUE(escaped.contains("a (b) \\c")) << escaped.toStdString();
    EXPECT_TRUE(escaped.contains("é ok")) << escaped.toStdString();
    EXPECT_TRUE(escaped.contains("?")) << escaped.toStdString();
}

QImage decodedJpeg(const QByteArray &file) {
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}

// Which sampled pixels of the middle of a picture are near white: the painted number's strokes.
std::vector<bool> whiteStrokes(const QImage &image) {
    // The middle half in each direction, read every third pixel in each direction, which is about
    // a ninth of it. The order depends only on the size, so the results of two pictures of one
    // size compare entry by entry.
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    std::vector<bool> white;
    for (int y = middle.top(); y < middle.bottom(); y += 3) {
        for (int x = middle.left(); x < middle.right(); x += 3)
            white.push_back(image.pixelColor(x, y).lightness() > 240);
    }
    return white;
}

TEST(SamplePhotos, decodeAsJpegOfTheirPlannedSizeInEveryShape) {
    std::set<std::pair<bool, bool>> shapes;  // (wider than tall, taller than wide)
    for (int photo = 1; photo <= 6; ++photo) {
        const MediaItem item = photoImage(1 + photo / 9, photo);
        SCOPED_TRACE(relativePath(item).toStdString());
        const QByteArray file = makeFile(item);
        EXPECT_TRUE(file.startsWith("\xFF\xD8\xFF")) << "not a JPEG file";
        EXPECT_EQ(contentType(item), "image/jpeg");
        EXPECT_LT(file.size(), 300 * 1024) << "a gallery page must stay light";
        const QImage image = decodedJpeg(file);
        // Stops here if the picture did not decode, as a null image has no size worth checking.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), photoSize(photo));
        const int longSide = std::max(image.width(), image.height());
        EXPECT_GE(longSide, 800);
        EXPECT_LE(longSide, 1600);
        EXPECT_EQ(makeFile(item), file) << "not the same bytes on a second run";
        // A square photo gives false twice, so the three shapes make three different pairs.
        shapes.insert({image.width() > image.height(), image.height() > image.width()});
    }
    EXPECT_EQ(shapes.size(), 3u) << "wide, tall and square photos";
}

// The number painted in the middle is what tells one photo from another on screen.
TEST(SamplePhotos, neighboursShowTheirOwnNumber) {
    // The shapes come in turn, three of them, so photos three apart have the same one and their
    // pixels line up.
    const std::vector<bool> four = whiteStrokes(decodedJpeg(makeFile(photoImage(1, 4))));
    const std::vector<bool> seven = whiteStrokes(decodedJpeg(makeFile(photoImage(1, 7))));
    ASSERT_EQ(four.size(), seven.size()) << "photos 4 and 7 have one shape";
    const auto share = [&](auto counted) {
        return double(std::count_if(four.begin(), four.end(), counted)) / double(four.size());
    };
    // Walks through seven in step with the entries of four. It is captured by reference because
    // count_if takes its predicate by value, and a counter inside a copy would not be this one.
    size_t i = 0;
    EXPECT_GT(share([](bool white) { return white; }), 0.05) << "no number to read";
    EXPECT_GT(share([&](bool white) { return white != seven[i++]; }), 0.03) << "the same strokes";
}

TEST(LongRecording, repeatsWholeFramesUpToTheAskedSize) {
    const LongRecording hundred(100);
    EXPECT_GE(hundred.size(), 100ull << 20);
    // Rounding up to whole units adds less than one unit, and one unit of 10 seconds is well under
    // 1 MiB.
    EXPECT_LT(hundred.size(), (100ull << 20) + (1 << 20));

    const LongRecording one(1);
    QByteArray whole;
    while (quint64(whole.size()) < one.size()) {
        // The next request starts where the last piece ended, whatever its length, since pieces
        // stop at the end of the tag and of each repeat. An empty piece before the end would loop
        // forever, so the assertion below leaves the test.
        const QByteArrayView piece = one.piece(quint64(whole.size()), 5000);
        ASSERT_FALSE(piece.isEmpty());
        ASSERT_LE(piece.size(), 5000);
        whole += piece;
    }
    EXPECT_TRUE(one.piece(one.size(), 10).isEmpty());
    const qsizetype tag = id3v2TagSize(whole);
    ASSERT_GT(tag, 0);
    const std::vector<QByteArrayView> frames = splitFrames(QByteArrayView(whole).sliced(tag));
    ASSERT_FALSE(frames.empty()) << "not whole frames back to back";
    const Decoded decoded = decode(whole);
    // One frame is allowed for the decoder's delay at the start. Frames that fail at the joins
    // between repeats would be reported by decode itself.
    EXPECT_GE(decoded.samples, qint64(frames.size() - 1) * 1152) << "every repeated frame decodes";
    EXPECT_GT(decoded.rms, 0.02);
}

}  // namespace
}  // namespace tobrenn::samplemedia
