#pragma once

#include "shell/base_directories.h"
#include "shell/facility.h"

namespace tobrenn {

// Base folders and pure path arithmetic; touches no file.
class PathFacility final : public Facility {
public:
    explicit PathFacility(BaseDirectories directories) : m_directories(std::move(directories)) {}

    QString name() const override { return QStringLiteral("path"); }
    QList<Command> commands() override;

private:
    BaseDirectories m_directories;
};

}  // namespace tobrenn
