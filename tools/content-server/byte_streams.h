#pragma once

#include <QString>

#include <QByteArrayView>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tobrenn::contentserver {

// How a body goes out: pieces of at most `chunk` bytes, `delay` apart, and with `cutAfter` the
// connection closed once that many bytes are out, so the client sees a short body.
struct Pace {
    quint64 chunk = 64 * 1024;
    std::chrono::milliseconds delay{0};
    std::optional<quint64> cutAfter;
};

// The pace each file of a set is sent at, by its path; the normal pace for a path not set.
// Thread-safe: requests read it while a test sets it.
class PaceTable final {
public:
    void set(const QString &path, const Pace &pace);
    void restore(const QString &path);
    Pace of(const QString &path) const;

private:
    mutable std::mutex m_lock;
    std::map<QString, Pace> m_paces;
};

// A made-up body of `size` bytes where byte i is i % 251, paced and broken on demand.
struct PatternStream {
    quint64 size = 0;
    bool withLength = true;  // false: chunked transfer, no Content-Length
    Pace pace;
};

void streamPattern(httplib::Response &response, const PatternStream &stream);

// The bytes of a body from an offset, at most maxLength of them and at least one before its end;
// none when they cannot be read.
using PieceReader = std::function<QByteArrayView(quint64 offset, quint64 maxLength)>;

// Answers `request` with a body of `size` bytes read piece by piece at the given pace, with byte
// ranges; 416 when a range starts past the end.
void streamPieces(const httplib::Request &request, httplib::Response &response, quint64 size,
                  const std::string &contentType, const Pace &pace, PieceReader read);

// Sends a file from disk piece by piece with its Content-Length, at the given pace, with byte
// ranges. False when the file cannot be opened.
bool streamFile(const httplib::Request &request, httplib::Response &response, const QString &path,
                const Pace &pace = {});

}  // namespace tobrenn::contentserver
