/*
 * Holds a name by binding a listening Unix stream socket at an abstract address made from the user
 * id, the optional scope and the name. CreateMutexA builds the address with NamedObjectAddress and
 * MakeSocketAddress and tries to bind it. When the address is in use, IdentifyHolder connects to
 * the present holder and reads its peer credentials. The returned NamedMutex owns the bound socket
 * for the first creator; a later creator's handle owns none.
 */
#include "platform/base/named_mutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/last_error.h"
#include "platform/base/unique_fd.h"

namespace {

// The handle CreateMutexA returns. The first creator's copy owns the bound socket, so the name
// stays held while this object lives. A later creator's copy owns an empty UniqueFd and holds
// nothing.
class NamedMutex final : public KernelObject {
 public:
  explicit NamedMutex(UniqueFd socket) : m_socket(std::move(socket)) {}

 private:
  UniqueFd m_socket;  // the listening socket that holds the address while valid
};

// Longest abstract address: sun_path less the leading NUL.
constexpr std::size_t kMaxAddress = sizeof(sockaddr_un{}.sun_path) - 1;

// Mixes each byte into `hash` by xor, then multiply, wrapping at 64 bits. The running hash goes in
// and comes back out, so calls chain: hashing a and then b gives the same result as hashing a+b.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The name must be at most kMaxAddress bytes, which NamedObjectAddress ensures. No terminating NUL
// is written or counted, because an abstract name is exactly the bytes within the given length.
SocketAddress MakeSocketAddress(const std::string& abstractName) {
  SocketAddress result;
  result.address.sun_family = AF_UNIX;
  result.address.sun_path[0] = '\0';
  std::memcpy(result.address.sun_path + 1, abstractName.data(), abstractName.size());
  // The length covers the family field, the leading NUL and the name. A 20-byte name gives
  // offsetof(sun_path) + 21, and bytes past that are not part of the address.
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
  return result;
}

UniqueFd StreamSocket(int flags) { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0)); }

enum class Holder { SameUser, OtherUser, Unknown };

// Asks the socket bound at `address` who made it. A holder between its bind
// and its listen refuses connections for a moment, so a refusal is retried briefly.
Holder IdentifyHolder(const SocketAddress& address) {
  // Up to 50 connects about 1 ms apart, so a holder that keeps refusing for roughly 50 ms counts
  // as Unknown.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Non-blocking, so a full backlog makes connect fail at once with EAGAIN instead of waiting.
    UniqueFd probe = StreamSocket(SOCK_NONBLOCK);
    if (!probe.Valid()) return Holder::Unknown;
    if (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
      ucred credentials{};
      socklen_t size = sizeof credentials;
      if (::getsockopt(probe.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return Holder::Unknown;
      // Only the user id is compared, so a holder in any other process of the same user counts as
      // SameUser.
      return credentials.uid == ::getuid() ? Holder::SameUser : Holder::OtherUser;
    }
    if (errno != ECONNREFUSED) return Holder::Unknown;  // EAGAIN: its queue is full, it cannot be asked
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return Holder::Unknown;
}

}  // namespace

// Builds "vexmira-mutex/<uid>[:<len>:<scope>]/<name>". For uid 1000, scope "ab" and name "x" this
// is "vexmira-mutex/1000:2:ab/x"; with an empty scope it is "vexmira-mutex/1000/x".
std::string NamedObjectAddress(uid_t uid, std::string_view scope, std::string_view name) {
  const std::string prefix = "vexmira-mutex/" + std::to_string(uid);
  std::string address = prefix;
  if (!scope.empty()) {
    // The scope's length is spelled out, so no scope and name pair reads as another.
    address += ":" + std::to_string(scope.size()) + ":";
    address += scope;
  }
  address += "/";
  address += name;
  if (address.size() <= kMaxAddress) return address;
  // An address too long for sun_path becomes the prefix, '#' and 16 hex digits. The hash covers
  // the same pieces the long form spells out: the scope length and colon, the scope, then the
  // name. The long form always has ':' or '/' right after the uid, so a hashed address never
  // equals an unhashed one.
  std::uint64_t hash = Fnv1a(std::to_string(scope.size()) + ":", 0xcbf29ce484222325ULL);
  hash = Fnv1a(name, Fnv1a(scope, hash));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return prefix + "#" + hex;
}

// Every non-null name gets an address, including the empty name.
HANDLE CreateMutexA(void* /*securityAttributes*/, BOOL /*initialOwner*/, LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The scope is read on every call, so changing the variable between calls moves later names into
  // another set.
  const char* scope = std::getenv(kNamedObjectScopeVariable);
  const SocketAddress address = MakeSocketAddress(NamedObjectAddress(::getuid(), scope != nullptr ? scope : "", name));

  UniqueFd holder = StreamSocket(0);
  if (!holder.Valid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A successful bind takes the address. Until listen succeeds, other creators are refused, and
  // IdentifyHolder keeps retrying during that gap.
  if (::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
    if (::listen(holder.Get(), SOMAXCONN) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return new NamedMutex(std::move(holder));
  }
  // Only EADDRINUSE means the name is held; any other bind failure is reported as
  // ERROR_ACCESS_DENIED.
  if (errno != EADDRINUSE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // OtherUser and Unknown both fail, so the name counts as existing only when its holder is shown
  // to be this user.
  if (IdentifyHolder(address) == Holder::SameUser) {
    SetLastError(ERROR_ALREADY_EXISTS);
    // This handle has no socket, so closing it leaves the first creator's hold untouched.
    return new NamedMutex(UniqueFd());
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}
