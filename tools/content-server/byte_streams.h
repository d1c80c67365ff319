#pragma once

#include <QString>

#include <QByteArrayView>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tobrenn::contentserver {

// Holds stalled bodies until the server stops: a stalled answer keeps its connection open and
// sends nothing, but must not keep the server from stopping.
class StallGate final {
public:
    // Waits until released; at once when it already is.
    void wait();
    void release();
    void reset();

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_open = false;
};

// How a body goes out: pieces of at most `chunk` bytes, `delay` apart; with `cutAfter` the
// connection closed once that many bytes are out, so the client sees a short body; with
// `stallAfter` nothing more after that many bytes, the connection left open.
struct Pace {
    quint64 chunk = 64 * 1024;
    std::chrono::milliseconds delay{0};
    std::optional<quint64> cutAfter;
    std::optional<quint64> stallAfter;
    std::shared_ptr<StallGate> stallGate;  // what a stalled body waits for; set by FaultTable
};

// What a file's answer is made into, for tests of the program's downloads. The default is the
// normal answer.
struct Fault {
    Pace pace;
    std::optional<int> status;  // this status with a short text body, no file
    bool htmlBody = false;      // 200 with an HTML page instead of the file
    bool omitLength = false;    // chunked transfer encoding, no Content-Length
    bool redirectLoop = false;  // 302 to the same address, for ever
    bool ignoreRanges = false;  // a Range request gets 200 and the whole file

    bool isNormal() const;
};

// The fault each file of a set is answered with, by its path; the normal answer for a path not
// set. Thread-safe: requests read it while a test sets it.
class FaultTable final {
public:
    FaultTable();

    void set(const QString &path, const Fault &fault);
    void restore(const QString &path);
    Fault of(const QString &path) const;
    // Lets every stalled body end, now and from now on (the server stops).
    void releaseStalls();
    void resetStalls();

private:
    mutable std::mutex m_lock;
    std::map<QString, Fault> m_faults;
    const std::shared_ptr<StallGate> m_stallGate;
};

// A made-up body of `size` bytes where byte i is i % 251, paced and broken on demand.
struct PatternStream {
    quint64 size = 0;
    bool withLength = true;  // false: chunked transfer, no Content-Length
    Pace pace;
};

void streamPattern(httplib::Response &response, const PatternStream &stream);

// An answer of that status with the short body "status <code>" (none for 204 and 304).
void sendStatus(httplib::Response &response, int status);

// The bytes of a body from an offset, at most maxLength of them and at least one before its end;
// none when they cannot be read.
using PieceReader = std::function<QByteArrayView(quint64 offset, quint64 maxLength)>;

// A body that can be sent in pieces, with what tells one version of it from another.
struct ServedBody {
    quint64 size = 0;
    std::string contentType;
    std::string etag;          // strong, quoted
    std::string lastModified;  // an HTTP date
};

// Answers `request` with a body read piece by piece: its validators, byte ranges (206 with
// Content-Range, honouring If-Range; 416 when a range starts past the end), made into `fault`.
void streamPieces(const httplib::Request &request, httplib::Response &response, const ServedBody &body,
                  const Fault &fault, PieceReader read);

// Sends a file from disk piece by piece, its validators taken from its size and modification
// time. False when the file cannot be opened.
bool streamFile(const httplib::Request &request, httplib::Response &response, const QString &path,
                const Fault &fault = {});

// Gives the file a new validator, as a new release put in its place would have. False when it
// cannot be changed.
bool touchFile(const QString &path);

}  // namespace tobrenn::contentserver
