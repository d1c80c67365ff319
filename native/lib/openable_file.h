#pragma once

#include <QString>

namespace tobrenn {

// Refuses, with a CommandError that says why, a file the system's opener must not be handed: one
// that is not a regular file, has an execute bit, or is a launcher or a program by its extension
// or its content (a .desktop entry, a script, a Windows program, which wine runs here too, a Java
// archive). Names in the media tree come from content links, and a click must not run one.
void ensureOpenableFile(const QString &path);

}  // namespace tobrenn
