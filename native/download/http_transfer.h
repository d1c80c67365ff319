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

}  // namespace tobrenn
