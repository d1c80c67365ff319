#pragma once

#include "shell/facility.h"

#include <functional>

namespace tobrenn {

// Ends or restarts the program, always through the application's clean quit.
class ProcessFacility final : public Facility {
public:
    struct Actions {
        std::function<void(int code)> exit;
        std::function<void()> restart;
    };

    explicit ProcessFacility(Actions actions) : m_actions(std::move(actions)) {}

    QString name() const override { return QStringLiteral("process"); }
    QList<Command> commands() override;

private:
    Actions m_actions;
};

}  // namespace tobrenn
