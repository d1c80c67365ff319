#pragma once

#include "shell/facility.h"

namespace tobrenn {

class EventHub;

// The page's side of the event hub: listen, unlisten and emit to itself.
class EventFacility final : public Facility {
public:
    explicit EventFacility(EventHub &hub) : m_hub(hub) {}

    QString name() const override { return QStringLiteral("event"); }
    QList<Command> commands() override;

private:
    EventHub &m_hub;
};

}  // namespace tobrenn
