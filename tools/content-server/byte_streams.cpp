#include "byte_streams.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <tuple>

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
    // piece but the first is over; 0 when the cut or the stall is reached and the connection is
    // to close (after a stall, once the server stops).
    quint64 nextPiece(quint64 available) const {
        quint64 count = std::min(m_pace.chunk, available);
        if (m_pace.cutAfter) {
            if (m_sent >= *m_pace.cutAfter)
                return 0;
            count = std::min(count, *m_pace.cutAfter - m_sent);
        }
        if (m_pace.stallAfter) {
            if (m_sent >= *m_pace.stallAfter) {
                if (m_pace.stallGate)
                    m_pace.stallGate->wait();
                return 0;
            }
            count = std::min(count, *m_pace.stallAfter - m_sent);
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

// What a hotel network's sign-in page, or a server's error page, sends instead of a file.
const std::string kHtmlPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Sign in</title></head>\n"
    "<body>\n<h1>Welcome to the network</h1>\n<p>Please sign in to reach the internet. This page stands "
    "in place of the file that was asked for.</p>\n<form method=\"post\"><input name=\"room\">"
    "<button>Sign in</button></form>\n</body>\n</html>\n";

// Whether a Range request may be answered with a range: always without If-Range, else only when
// its validator is the body's (a strong ETag, compared exactly, or the Last-Modified date).
bool ifRangeHolds(const httplib::Request &request, const ServedBody &body) {
    if (!request.has_header("If-Range"))
        return true;
    const std::string validator = request.get_header_value("If-Range");
    if (validator.starts_with('"') || validator.starts_with("W/"))
        return validator == body.etag;
    return validator == body.lastModified;
}

// The first and last byte of the one range asked for, within a body of `size` bytes that the
// range does not start past.
std::pair<quint64, quint64> rangeBounds(const std::pair<ssize_t, ssize_t> &range, quint64 size) {
    if (range.first < 0)
        return {size - std::min<quint64>(quint64(range.second), size), size - 1};
    const quint64 last = range.second < 0 ? size - 1 : std::min<quint64>(quint64(range.second), size - 1);
    return {quint64(range.first), last};
}

// A body without Content-Length, in chunked transfer encoding, from `first` to `last`.
void setChunkedBody(httplib::Response &response, const std::string &contentType, quint64 first, quint64 last,
                    const Pace &pace, PieceReader read) {
    response.set_chunked_content_provider(
        contentType, [body = std::make_shared<PacedBody>(pace), read = std::move(read), first,
                      length = last + 1 - first](size_t offset, httplib::DataSink &sink) {
            if (offset >= length) {
                sink.done();
                return true;
            }
            const quint64 allowed = body->nextPiece(length - offset);
            if (allowed == 0)
                return false;
            const QByteArrayView piece = read(first + offset, allowed);
            if (piece.isEmpty() || !sink.write(piece.data(), size_t(piece.size())))
                return false;
            body->sent(quint64(piece.size()));
            return true;
        });
}

QString httpDate(const QDateTime &time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

}  // namespace

void StallGate::wait() {
    std::unique_lock guard(m_lock);
    m_released.wait(guard, [this] { return m_open; });
}

void StallGate::release() {
    {
        const std::lock_guard guard(m_lock);
        m_open = true;
    }
    m_released.notify_all();
}

void StallGate::reset() {
    const std::lock_guard guard(m_lock);
    m_open = false;
}

bool Fault::isNormal() const {
    return pace.delay.count() == 0 && !pace.cutAfter && !pace.stallAfter && !status && !htmlBody &&
           !omitLength && !redirectLoop && !ignoreRanges;
}

FaultTable::FaultTable() : m_stallGate(std::make_shared<StallGate>()) {}

void FaultTable::set(const QString &path, const Fault &fault) {
    const std::lock_guard guard(m_lock);
    m_faults[path] = fault;
}

void FaultTable::restore(const QString &path) {
    const std::lock_guard guard(m_lock);
    m_faults.erase(path);
}

Fault FaultTable::of(const QString &path) const {
    const std::lock_guard guard(m_lock);
    const auto found = m_faults.find(path);
    Fault fault = found == m_faults.end() ? Fault{} : found->second;
    fault.pace.stallGate = m_stallGate;
    return fault;
}

void FaultTable::releaseStalls() {
    m_stallGate->release();
}

void FaultTable::resetStalls() {
    m_stallGate->reset();
}

void sendStatus(httplib::Response &response, int status) {
    response.status = status;
    if (status != 204 && status != 304)
        response.set_content("status " + std::to_string(status) + "\n", "text/plain");
}

void streamPieces(const httplib::Request &request, httplib::Response &response, const ServedBody &body,
                  const Fault &fault, PieceReader read) {
    // httplib answers the request's ranges after this handler, from the request it owns, even
    // for a body set in full: a range not to be honoured is taken out of it.
    auto &ranges = const_cast<httplib::Ranges &>(request.ranges);
    const bool fileSent = !fault.redirectLoop && !fault.status && !fault.htmlBody;
    if (!ranges.empty() && (!fileSent || fault.ignoreRanges || !ifRangeHolds(request, body)))
        ranges.clear();
    if (fault.redirectLoop) {
        response.status = 302;
        response.set_header("Location", request.target);
        return;
    }
    if (fault.status)
        return sendStatus(response, *fault.status);
    if (fault.htmlBody) {
        response.status = 200;
        response.set_content(kHtmlPage, "text/html; charset=utf-8");
        return;
    }
    response.set_header("Accept-Ranges", fault.ignoreRanges ? "none" : "bytes");
    response.set_header("ETag", body.etag);
    response.set_header("Last-Modified", body.lastModified);
    // httplib would answer such a range with a length below zero and read past the end.
    const quint64 size = body.size;
    const bool pastTheEnd = std::any_of(ranges.begin(), ranges.end(), [size](const auto &range) {
        return range.first < 0 ? range.second <= 0 : quint64(range.first) >= size;
    });
    if (pastTheEnd) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    if (fault.omitLength) {
        // httplib leaves ranges of a chunked body to the handler.
        quint64 first = 0;
        quint64 last = size == 0 ? 0 : size - 1;
        if (ranges.size() == 1) {
            std::tie(first, last) = rangeBounds(ranges.front(), size);
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                     std::to_string(last) + "/" + std::to_string(size));
            ranges.clear();
        } else {
            response.status = 200;
        }
        if (size == 0)
            response.set_content(std::string(), body.contentType);
        else
            setChunkedBody(response, body.contentType, first, last, fault.pace, std::move(read));
        return;
    }
    // httplib copies the provider once per response: the body's progress belongs to this answer.
    setBody(response, size, body.contentType,
            [paced = std::make_shared<PacedBody>(fault.pace), read = std::move(read)](
                size_t offset, size_t length, httplib::DataSink &sink) {
                const quint64 allowed = paced->nextPiece(length);
                if (allowed == 0)
                    return false;
                const QByteArrayView piece = read(offset, allowed);
                if (piece.isEmpty() || !sink.write(piece.data(), size_t(piece.size())))
                    return false;
                paced->sent(quint64(piece.size()));
                return true;
            });
}

bool streamFile(const httplib::Request &request, httplib::Response &response, const QString &path,
                const Fault &fault) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QFileInfo info(*file);
    const QDateTime modified = info.lastModified();
    const ServedBody body{
        .size = quint64(file->size()),
        .contentType = kOctetStream,
        .etag = QStringLiteral("\"%1-%2\"")
                    .arg(quint64(file->size()), 0, 16)
                    .arg(modified.toMSecsSinceEpoch(), 0, 16)
                    .toStdString(),
        .lastModified = httpDate(modified).toStdString(),
    };
    auto piece = std::make_shared<QByteArray>();
    streamPieces(request, response, body, fault,
                 [file, piece](quint64 offset, quint64 maxLength) -> QByteArrayView {
                     if (file->pos() != qint64(offset) && !file->seek(qint64(offset)))
                         return {};
                     *piece = file->read(qint64(std::min<quint64>(maxLength, kPieceBytes)));
                     return *piece;
                 });
    return true;
}

bool touchFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At least a second later, so that the Last-Modified date differs too.
    const QDateTime before = QFileInfo(file).lastModified();
    return file.setFileTime(std::max(QDateTime::currentDateTime(), before.addSecs(1)),
                            QFileDevice::FileModificationTime);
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
