#pragma once
// Named mutexes shared between the processes of one user.
//
// The first creator of a name holds it. A later creator, in this process or
// another, gets a handle that holds nothing and ERROR_ALREADY_EXISTS from
// GetLastError. The name is released when the creator's handle is closed or
// its process dies, however it dies.
//
// The hold is a listening Unix socket in the abstract namespace whose address
// is made from the user's id and the name. Nothing in the environment
// (XDG_RUNTIME_DIR, HOME, an `env -i` start) changes it, no file is left
// behind, and the kernel frees the address with the holder's last descriptor.
// Anyone can bind an abstract address, so a later creator connects to the
// holder and checks its credentials (SO_PEERCRED): only a holder of the same
// user counts as "already exists". An address taken by another user, or a
// holder that cannot be asked, makes the call fail with ERROR_ACCESS_DENIED,
// so another user can neither take a name from us nor make us think it is held.
// Abstract addresses belong to a network namespace: copies in sandboxes with
// a network namespace of their own do not see each other's names.
//
// Scope: VEXMIRA_INSTANCE_SCOPE, when set and not empty, is part of every
// address. It exists for test suites and for running several sessions of the
// program side by side on purpose: each scope has names of its own. Leave it
// unset in normal use; a copy started without it (such as from `env -i`) is in
// the unscoped set, shared by every copy of this user.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/base/handle.h"

// Environment variable naming the scope the names live in (see above).
inline constexpr const char* kNamedObjectScopeVariable = "VEXMIRA_INSTANCE_SCOPE";

// `securityAttributes` is accepted for the caller's sake and ignored; `initialOwner`
// does not change who holds the name (the first creator always does).
// Returns null, with the error in GetLastError, when the name cannot be held
// nor its holder identified as this user's.
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);

// The abstract socket address (without its leading NUL) for `name` of user
// `uid` in `scope` (empty: unscoped). Long scopes and names are shortened to a
// hash, so the address always fits.
std::string NamedObjectAddress(uid_t uid, std::string_view scope, std::string_view name);
