#pragma once

#include "byte_streams.h"
#include "sample_media.h"

#include <QString>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tobrenn::contentserver {

// The sample media named by the sample content, made from their addresses (see tools/samplemedia),
// and the pace each one is sent at.
class MediaFiles final {
public:
    // Answers with the file at a path below the media base, or false when no sample file has that
    // path.
    bool answer(const QString &relativePath, const httplib::Request &request, httplib::Response &response);

    // From now on that file goes out at this pace; a pace without delay or cut is the normal one.
    // False when no sample file has that path.
    bool setPace(const QString &relativePath, const Pace &pace);

private:
    samplemedia::SampleMediaCache m_cache;
    PaceTable m_paces;
};

}  // namespace tobrenn::contentserver
