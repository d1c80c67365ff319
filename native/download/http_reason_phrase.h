#pragma once

#include <QString>

namespace tobrenn {

// The registered reason phrase of an HTTP status code ("Not Found" for 404), or empty when the
// code is not registered. A server's own phrase may differ; this one does not depend on it.
QString httpReasonPhrase(int statusCode);

}  // namespace tobrenn
