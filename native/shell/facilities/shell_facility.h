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

    static bool isExternalAddress(const QString &address);

private:
    const SystemOpener &m_opener;
};

}  // namespace tobrenn
