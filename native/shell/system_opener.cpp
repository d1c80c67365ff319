/*
 * Hands one target to the desktop. On Windows an empty program name selects the shell's "open"
 * verb; otherwise the named program is started detached with the target as its only argument.
 * Either path turns a failure into a CommandError.
 */
#include "system_opener.h"

#include "shell/command.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>
#endif

namespace tobrenn {
namespace {

#ifdef Q_OS_WIN
void openWithShell(const QString &target) {
    const QString native = QDir::isAbsolutePath(target) ? QDir::toNativeSeparators(target) : target;
    const auto handed = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success by a number above 32.
    if (handed <= 32)
        throw CommandError(qt_error_string(static_cast<int>(GetLastError())));
}
#endif

}  // namespace

QString SystemOpener::defaultProgram() {
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("xdg-open");
#endif
}

SystemOpener::SystemOpener(QString program) : m_program(std::move(program)) {}

void SystemOpener::open(const QString &target) const {
    // An opener program would take a leading dash for one of its own options.
    if (target.isEmpty() || target.startsWith(u'-'))
        throw CommandError(QStringLiteral("refusing to open `%1`: not a path or an address").arg(target));
#ifdef Q_OS_WIN
    if (m_program.isEmpty())
        return openWithShell(target);
#endif
    QProcess process;
    process.setProgram(m_program);
    process.setArguments({target});
    // False means the program did not start; its later exit code is not seen here.
    if (!process.startDetached())
        throw CommandError(QStringLiteral("cannot start %1: %2").arg(m_program, process.errorString()));
}

}  // namespace tobrenn
