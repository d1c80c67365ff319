#include "byte_streams.h"

#include <QFile>

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace tobrenn::contentserver {

namespace {

constexpr size_t kPieceBytes = 64 * 1024;
constexpr size_t kPatternPeriod = 251;
const std::string kOctetStream = "application/octet-stream";

// The pattern bytes from offset o, up to kPieceBytes of them, start at pattern().data() + o % 251.
const std::string &pattern() {
    static const std::string bytes = [] {
        std::string filled(kPieceBytes + kPatternPeriod, '\0');
        for (size_t i = 0; i < filled.size(); ++i)
            filled[i] = static_cast<char>(i % kPatternPeriod);
        return filled;
    }();
    return bytes;
}

struct PatternState {
    PatternStream stream;
    quint64 sent = 0;
};

// Writes the next chunk (at most `available` bytes); false ends the response and its connection.
bool writePatternChunk(PatternState &state, size_t offset, size_t available, httplib::DataSink &sink) {
    quint64 count = std::min<quint64>(state.stream.chunk, available);
    if (state.stream.cutAfter) {
        if (state.sent >= *state.stream.cutAfter)
            return false;
        count = std::min(count, *state.stream.cutAfter - state.sent);
    }
    if (state.sent > 0 && state.stream.delay.count() > 0)
        std::this_thread::sleep_for(state.stream.delay);
    for (quint64 written = 0; written < count;) {
        const size_t piece = std::min<quint64>(count - written, kPieceBytes);
        if (!sink.write(pattern().data() + (offset + written) % kPatternPeriod, piece))
            return false;
        written += piece;
    }
    state.sent += count;
    return true;
}

// httplib sends neither a length nor a body for an empty provider, so an empty body is set plainly.
void setBody(httplib::Response &response, quint64 length, httplib::ContentProvider provider) {
    if (length == 0)
        response.set_content(std::string(), kOctetStream);
    else
        response.set_content_provider(length, kOctetStream, std::move(provider));
}

}  // namespace

bool streamFile(httplib::Response &response, const QString &path) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    setBody(response, file->size(), [file](size_t offset, size_t length, httplib::DataSink &sink) {
        if (file->pos() != qint64(offset) && !file->seek(qint64(offset)))
            return false;
        const QByteArray piece = file->read(qint64(std::min(length, kPieceBytes)));
        return !piece.isEmpty() && sink.write(piece.constData(), piece.size());
    });
    return true;
}

void streamPieces(const httplib::Request &request, httplib::Response &response, quint64 size,
                  const std::string &contentType, const Pace &pace, PieceReader read) {
    response.set_header("Accept-Ranges", "bytes");
    // httplib would answer such a range with a length below zero and read past the end.
    const bool pastTheEnd =
        std::any_of(request.ranges.begin(), request.ranges.end(), [size](const auto &range) {
            return range.first < 0 ? range.second <= 0 : quint64(range.first) >= size;
        });
    if (pastTheEnd) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    // httplib copies the provider once per response: `started` belongs to this answer alone.
    response.set_content_provider(
        size, contentType,
        [pace, read = std::move(read), started = false](size_t offset, size_t length,
                                                        httplib::DataSink &sink) mutable {
            if (started && pace.delay.count() > 0)
                std::this_thread::sleep_for(pace.delay);
            started = true;
            const QByteArrayView piece = read(offset, std::min<quint64>(length, pace.chunk));
            return !piece.isEmpty() && sink.write(piece.data(), size_t(piece.size()));
        });
}

void streamPattern(httplib::Response &response, const PatternStream &stream) {
    auto state = std::make_shared<PatternState>(PatternState{stream});
    if (stream.withLength) {
        setBody(response, stream.size, [state](size_t offset, size_t length, httplib::DataSink &sink) {
            return writePatternChunk(*state, offset, length, sink);
        });
        return;
    }
    response.set_chunked_content_provider(kOctetStream, [state](size_t offset, httplib::DataSink &sink) {
        if (offset >= state->stream.size) {
            sink.done();
            return true;
        }
        return writePatternChunk(*state, offset, state->stream.size - offset, sink);
    });
}

}  // namespace tobrenn::contentserver
