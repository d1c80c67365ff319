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

// The minisign public key every update must be signed with: base64 of the whole two-line .pub file.
// Its secret half never enters the repository (docs/updates.md).
inline constexpr char kUpdaterPublicKey[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNjM0NTUzQjU1QTYzOTRERApSV1RkbEdOYXRWTkZZM2ZYNW1a"
    "Z3BFYzJ3bXpZQmUzZzhYT0FZaUl1cE1CL3lzVTFiU1lHbTRRRgo=";

}  // namespace tobrenn::config
