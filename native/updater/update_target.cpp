#include "update_target.h"

#include <QSysInfo>

namespace tobrenn {

UpdateTarget UpdateTarget::current() {
#if defined(Q_OS_WIN)
    const QString os = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    const QString os = QStringLiteral("darwin");
#else
    const QString os = QStringLiteral("linux");
#endif
    // Qt's names differ from the ones update services use for the same processors.
    QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == QLatin1String("arm64"))
        arch = QStringLiteral("aarch64");
    else if (arch == QLatin1String("arm"))
        arch = QStringLiteral("armv7");
    else if (arch == QLatin1String("i386"))
        arch = QStringLiteral("i686");
    return {os, arch};
}

}  // namespace tobrenn
