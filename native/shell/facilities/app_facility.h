#pragma once

#include "shell/facility.h"

namespace tobrenn {

// Who the application is: name, version, identifier.
class AppFacility final : public Facility {
public:
    QString name() const override { return QStringLiteral("app"); }
    QList<Command> commands() override;
};

}  // namespace tobrenn
