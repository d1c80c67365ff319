#pragma once

#include "shell/base_directories.h"
#include "shell/facility.h"
#include "shell/path_scope.h"

namespace tobrenn {

// Files and folders for the page, every path held to the scope (PathScope::resolve); the operation
// then runs on the resolved path. The base folders themselves are never removed or renamed.
class FsFacility final : public Facility {
public:
    FsFacility(BaseDirectories directories, PathScope scope)
        : m_directories(std::move(directories)), m_scope(std::move(scope)) {}

    QString name() const override { return QStringLiteral("fs"); }
    QList<Command> commands() override;

private:
    QString scopedPath(const QJsonObject &args, const QString &key) const;
    // A scoped path that may be removed or renamed: any but a base folder.
    QString movablePath(const QJsonObject &args, const QString &key) const;

    BaseDirectories m_directories;
    PathScope m_scope;
};

}  // namespace tobrenn
