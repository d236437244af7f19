#pragma once
// The platform half of file names, the file manager and file storages. Portable code reaches the file
// system only through these functions; the colon <-> POSIX mapping and the root volume's name live here.

#include "zq/fnd/FileName.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace ZQ::FND::DETAIL::OS {

// The name of the one volume, which stands for "/".
const std::string& rootVolumeName();

// Colon path -> POSIX path and back; empty when the text has no counterpart (a volume other than the
// root volume, a POSIX path that is not valid UTF-8). ':' in a POSIX name is '/' in a colon component.
std::string colonToPosix(const std::string& colonPath);
std::string posixToColon(const std::string& posixPath);

// An existing item; with resolveAlias a symbolic link is followed to its final target.
bool findItem(const std::string& posixPath, bool resolveAlias, FSRef& ref);
// A folder that holds Contents/Info.plist.
bool isPackageFolder(const std::string& posixPath);
// The size of the file, 0 when unknown.
uint64_t getFileSize(const std::string& posixPath);
// Creates a new, empty file; false when it exists already or cannot be made.
bool createEmptyFile(const std::string& posixPath);
bool getCurrentDirectory(std::string& posixPath);
bool getSystemFolder(uint32_t folderType, std::string& posixPath);

// Opens a regular file (access 1 read, 2 write, 3 both) with close-on-exec, locked as asked (0 none,
// 1 exclusive without waiting, 2 exclusive waiting); writing truncates only once the lock is held.
// Null when any step fails.
std::FILE* openFile(const std::string& posixPath, int access, int locking);
void unlockFile(std::FILE* file);
bool seekFile(std::FILE* file, int64_t offset, int whence);
int64_t tellFile(std::FILE* file);

} // namespace ZQ::FND::DETAIL::OS
