#pragma once

#include <QString>

#include <chrono>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace tobrenn {

// Rules shared by every transfer of a file from the network: media downloads and the updater's.

// A transfer that receives nothing for this long fails, so a server that stalls holds no thread
// and no temporary file for ever.
inline constexpr std::chrono::milliseconds kStallLimit = std::chrono::seconds(30);

// Makes the reply end, as if aborted, once it has received nothing for `limit`.
void failWhenStalled(QNetworkRequest &request, std::chrono::milliseconds limit);
// Whether the reply ended that way. A caller that aborts a reply itself stops listening to it
// first, so an abort it sees is the stall limit's.
bool endedByStall(const QNetworkReply &reply);
QString stallMessage(std::chrono::milliseconds limit);

// The body length the server announced; none when it announced none, or a negative one.
std::optional<qint64> announcedLength(const QNetworkReply &reply);

// Where a 206 answer's body starts in the whole file, and the whole file's length (0 when the
// server gives "*"); none when its Content-Range is missing or not a byte range.
struct ContentRange {
    qint64 first = 0;
    qint64 total = 0;
};
std::optional<ContentRange> contentRangeOf(const QNetworkReply &reply);

// What names this version of the file, for an If-Range: the strong ETag, or else the
// Last-Modified date, as sent; empty when the server sent neither (or only a weak ETag).
QString validatorOf(const QNetworkReply &reply);

}  // namespace tobrenn
