/*
 * Asks the operating system which file a path leads to and in what state it is, and packs the
 * answer into one stamp, with a branch for Windows and one for the rest.
 */
#include "file_stamp.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tobrenn {

std::optional<FileStamp> fileStampOf(const QString &path) {
#ifdef Q_OS_WIN
    // No access rights are requested, as attributes can be read without them, and full sharing
    // lets others keep the file open. Backup semantics is what allows a folder to be opened too.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    // Closed before the result is looked at, so neither way out leaks the handle.
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 5 give
    // 4294967301.
    const auto wide = [](DWORD high, DWORD low) { return (quint64{high} << 32) | low; };
    return FileStamp{
        .device = info.dwVolumeSerialNumber,
        .file = wide(info.nFileIndexHigh, info.nFileIndexLow),
        .size = static_cast<qint64>(wide(info.nFileSizeHigh, info.nFileSizeLow)),
        // In 100 ns steps since 1601; only equality matters here.
        .modifiedNs = static_cast<qint64>(
            wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime) * 100),
    };
#else
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{
        .device = static_cast<quint64>(status.st_dev),
        .file = static_cast<quint64>(status.st_ino),
        .size = static_cast<qint64>(status.st_size),
        .modifiedNs = static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
    };
#endif
}

}  // namespace tobrenn
