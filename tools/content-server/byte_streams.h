#pragma once

#include <QString>

#include <QByteArrayView>

#include <chrono>
#include <functional>
#include <optional>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tobrenn::contentserver {

// Sends a file from disk piece by piece with its Content-Length (httplib answers ranges from the
// same provider). False when the file cannot be opened.
bool streamFile(httplib::Response &response, const QString &path);

// A made-up body of `size` bytes where byte i is i % 251, paced and broken on demand.
struct PatternStream {
    quint64 size = 0;
    bool withLength = true;  // false: chunked transfer, no Content-Length
    quint64 chunk = 64 * 1024;
    std::chrono::milliseconds delay{0};  // between chunks
    std::optional<quint64> cutAfter;     // close the connection once this many bytes are out
};

void streamPattern(httplib::Response &response, const PatternStream &stream);

// How a body goes out: pieces of at most `chunk` bytes, `delay` apart.
struct Pace {
    quint64 chunk = 64 * 1024;
    std::chrono::milliseconds delay{0};
};

// The bytes of a body from an offset, at most maxLength of them and at least one before its end.
using PieceReader = std::function<QByteArrayView(quint64 offset, quint64 maxLength)>;

// Answers `request` with a body of `size` bytes read piece by piece at the given pace, with byte
// ranges; 416 when a range starts past the end.
void streamPieces(const httplib::Request &request, httplib::Response &response, quint64 size,
                  const std::string &contentType, const Pace &pace, PieceReader read);

}  // namespace tobrenn::contentserver
