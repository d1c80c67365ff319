#pragma once

#include "shell/base_directories.h"
#include "shell/facility.h"
#include "shell/file_system_scope.h"

namespace tobrenn {

// Files and folders for the page, every path held to the scope after it is normalised; the
// operation then runs on that normalised path, so what was checked is what is touched.
class FsFacility final : public Facility {
public:
    FsFacility(BaseDirectories directories, FileSystemScope scope)
        : m_directories(std::move(directories)), m_scope(std::move(scope)) {}

    QString name() const override { return QStringLiteral("fs"); }
    QList<Command> commands() override;

private:
    QString scopedPath(const QJsonObject &args, const QString &key) const;

    BaseDirectories m_directories;
    FileSystemScope m_scope;
};

}  // namespace tobrenn
