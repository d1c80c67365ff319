#pragma once

#include "shell/facility.h"

namespace tobrenn {

class SystemOpener;

// Opens any address or path with the system. Registered for completeness of the shell, but the
// main window holds no grant for it: the page goes through `shell|open` or `open_file`.
class OpenerFacility final : public Facility {
public:
    explicit OpenerFacility(const SystemOpener &opener) : m_opener(opener) {}

    QString name() const override { return QStringLiteral("opener"); }
    QList<Command> commands() override;

private:
    const SystemOpener &m_opener;
};

}  // namespace tobrenn
