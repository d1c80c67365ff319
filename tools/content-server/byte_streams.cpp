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

// One body on its way out at its pace.
class PacedBody final {
public:
    explicit PacedBody(const Pace &pace) : m_pace(pace) {}

    // How long the next piece may be, at most `available` bytes, once the pause before every
    // piece but the first is over; 0 when the cut is reached and the connection is to close.
    quint64 nextPiece(quint64 available) const {
        quint64 count = std::min(m_pace.chunk, available);
        if (m_pace.cutAfter) {
            if (m_sent >= *m_pace.cutAfter)
                return 0;
            count = std::min(count, *m_pace.cutAfter - m_sent);
        }
        if (m_sent > 0 && m_pace.delay.count() > 0)
            std::this_thread::sleep_for(m_pace.delay);
        return count;
    }

    void sent(quint64 count) { m_sent += count; }

private:
    const Pace m_pace;
    quint64 m_sent = 0;
};

// Writes the next piece (at most `available` bytes); false ends the response and its connection.
bool writePatternPiece(PacedBody &body, size_t offset, size_t available, httplib::DataSink &sink) {
    const quint64 count = body.nextPiece(available);
    if (count == 0)
        return false;
    for (quint64 written = 0; written < count;) {
        const size_t piece = std::min<quint64>(count - written, kPieceBytes);
        if (!sink.write(pattern().data() + (offset + written) % kPatternPeriod, piece))
            return false;
        written += piece;
    }
    body.sent(count);
    return true;
}

// httplib sends neither a length nor a body for an empty provider, so an empty body is set plainly.
void setBody(httplib::Response &response, quint64 length, const std::string &contentType,
             httplib::ContentProvider provider) {
    if (length == 0)
        response.set_content(std::string(), contentType);
    else
        response.set_content_provider(length, contentType, std::move(provider));
}

}  // namespace

void PaceTable::set(const QString &path, const Pace &pace) {
    const std::lock_guard guard(m_lock);
    m_paces[path] = pace;
}

void PaceTable::restore(const QString &path) {
    const std::lock_guard guard(m_lock);
    m_paces.erase(path);
}

Pace PaceTable::of(const QString &path) const {
    const std::lock_guard guard(m_lock);
    const auto found = m_paces.find(path);
    return found == m_paces.end() ? Pace{} : found->second;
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
    // httplib copies the provider once per response: the body's progress belongs to this answer.
    setBody(response, size, contentType,
            [body = std::make_shared<PacedBody>(pace), read = std::move(read)](size_t offset, size_t length,
                                                                               httplib::DataSink &sink) {
                const quint64 allowed = body->nextPiece(length);
                if (allowed == 0)
                    return false;
                const QByteArrayView piece = read(offset, allowed);
                if (piece.isEmpty() || !sink.write(piece.data(), size_t(piece.size())))
                    return false;
                body->sent(quint64(piece.size()));
                return true;
            });
}

bool streamFile(const httplib::Request &request, httplib::Response &response, const QString &path,
                const Pace &pace) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    auto piece = std::make_shared<QByteArray>();
    streamPieces(request, response, quint64(file->size()), kOctetStream, pace,
                 [file, piece](quint64 offset, quint64 maxLength) -> QByteArrayView {
                     if (file->pos() != qint64(offset) && !file->seek(qint64(offset)))
                         return {};
                     *piece = file->read(qint64(std::min<quint64>(maxLength, kPieceBytes)));
                     return *piece;
                 });
    return true;
}

void streamPattern(httplib::Response &response, const PatternStream &stream) {
    auto body = std::make_shared<PacedBody>(stream.pace);
    if (stream.withLength) {
        setBody(response, stream.size, kOctetStream,
                [body](size_t offset, size_t length, httplib::DataSink &sink) {
                    return writePatternPiece(*body, offset, length, sink);
                });
        return;
    }
    const quint64 size = stream.size;
    response.set_chunked_content_provider(kOctetStream, [body, size](size_t offset, httplib::DataSink &sink) {
        if (offset >= size) {
            sink.done();
            return true;
        }
        return writePatternPiece(*body, offset, size - offset, sink);
    });
}

}  // namespace tobrenn::contentserver
