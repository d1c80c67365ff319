#pragma once

#include "shell/facility.h"

namespace tobrenn {

class SystemOpener;

// Hands web, mail and telephone addresses to the system's handler; nothing else.
class ShellFacility final : public Facility {
public:
    explicit ShellFacility(const SystemOpener &opener) : m_opener(opener) {}

    QString name() const override { return QStringLiteral("shell"); }
    QList<Command> commands() override;

    // An http or https address with a host, a tel address, or a mailto address whose query names
    // only parts of a message: some mail programs attach the local file an "attach=" names.
    static bool isExternalAddress(const QString &address);

private:
    const SystemOpener &m_opener;
};

}  // namespace tobrenn
