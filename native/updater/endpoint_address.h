#pragma once

#include <QString>
#include <QUrl>

namespace tobrenn {

struct UpdateTarget;

// The address to ask: `endpoint` with {{current_version}}, {{target}} and {{arch}} filled in, also
// where they appear percent-encoded (%7B%7Btarget%7D%7D). Invalid when the result is no address.
QUrl endpointAddress(const QString &endpoint, const QString &currentVersion, const UpdateTarget &target);

}  // namespace tobrenn
