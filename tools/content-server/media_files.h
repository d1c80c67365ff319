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
// and the fault each one is answered with.
class MediaFiles final {
public:
    // Answers with the file at a path below the media base, or false when no sample file has that
    // path.
    bool answer(const QString &relativePath, const httplib::Request &request, httplib::Response &response);

    // From now on that file is answered with this fault; the normal fault restores it. False when
    // no sample file has that path.
    bool setFault(const QString &relativePath, const Fault &fault);
    void releaseStalls() { m_faults.releaseStalls(); }
    void resetStalls() { m_faults.resetStalls(); }

private:
    samplemedia::SampleMediaCache m_cache;
    FaultTable m_faults;
};

}  // namespace tobrenn::contentserver
