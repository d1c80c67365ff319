#pragma once

#include <QStringList>

namespace tobrenn::config {

// Tried in order; the updater fills in {{target}}, {{arch}} and {{current_version}}.
inline QStringList updateEndpoints() {
    return {
        QStringLiteral("https://updates.prophettobrenn.org/update/prophet-tobrenn/prophet-tobrenn/"
                       "{{target}}-{{arch}}/{{current_version}}"),
        QStringLiteral("https://api.prophettobrenn.org/api/desktop/release/{{target}}/{{arch}}/"
                       "{{current_version}}"),
    };
}

}  // namespace tobrenn::config
