#pragma once

#include <QString>

namespace tobrenn {

// The platform an update is built for, as the update endpoints and manifests name it.
struct UpdateTarget {
    QString os;    // "linux", "windows"
    QString arch;  // "x86_64", "aarch64" ...

    // The manifest's `platforms` key: "linux-x86_64".
    QString platformKey() const { return os + QLatin1Char('-') + arch; }

    // The platform this program was built for.
    static UpdateTarget current();
};

}  // namespace tobrenn
