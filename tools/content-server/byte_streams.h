#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace httplib {
struct Response;
}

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

}  // namespace tobrenn::contentserver
