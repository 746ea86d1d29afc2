#pragma once
// Named mutexes shared between the processes of one user.
//
// The first creator of a name holds it. A later creator, in this process or
// another, gets a handle that holds nothing and ERROR_ALREADY_EXISTS from
// GetLastError. The name is released when the creator's handle is closed or
// its process dies, however it dies: the hold is an advisory lock on a file
// in the user's runtime directory, which the kernel drops with the process.

#include <string>
#include <string_view>

#include "platform/base/handle.h"

// `securityAttributes` is accepted for the caller's sake and ignored; `initialOwner`
// does not change who holds the name (the first creator always does).
// Returns null, with the error in GetLastError, when the lock file cannot be made.
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);

// Directory that holds the lock files: $XDG_RUNTIME_DIR when it is a directory
// owned by this user, else /tmp/vexmira-<uid> (created 0700, refused if another
// user owns it). Empty when neither is usable.
std::string NamedObjectDirectory();

// The lock file path for `name` inside `directory` (slashes in the name are replaced).
std::string NamedObjectPath(std::string_view directory, std::string_view name);
