#pragma once

#include <QString>

namespace tobrenn {

// Hands a file path or an address to whatever the desktop opens it with, as one argument that no
// command interpreter ever parses.
class SystemOpener final {
public:
    // "xdg-open"; empty on Windows, where the shell's "open" verb serves instead of a program.
    static QString defaultProgram();

    explicit SystemOpener(QString program = defaultProgram());

    // Returns once the target is handed over, without waiting for the application; throws
    // CommandError with the system's text when it cannot be handed over.
    void open(const QString &target) const;

private:
    QString m_program;
};

}  // namespace tobrenn
