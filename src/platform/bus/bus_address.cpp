/*
 * Finds the session bus from the address variable, or else from a socket named bus in the runtime
 * directory, returning that as a unix:path= address with the path escaped.
 */
#include "platform/bus/bus_address.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vexmira::bus {

namespace {

// Characters an address may carry unescaped; the rest are written %XX.
bool Optional(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '/' || c == '.' || c == '\\' || c == '*';
}

// Each other byte becomes '%' and two lower-case hex digits, so a space becomes %20 and each byte
// of a multi-byte UTF-8 character is escaped separately.
std::string Escaped(const std::string& value) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : value) {
    if (Optional(c)) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string SessionBusAddressFrom(const char* addressVariable, const char* runtimeDirectory) {
  if (addressVariable != nullptr && addressVariable[0] != '\0') return addressVariable;
  // A relative or empty runtime directory is ignored.
  if (runtimeDirectory == nullptr || runtimeDirectory[0] != '/') return {};
  const std::string socketPath = std::string(runtimeDirectory) + "/bus";
  struct stat info {};
  // Only a socket counts; a missing path or a regular file gives an empty address.
  if (::stat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
  return "unix:path=" + Escaped(socketPath);
}

std::string SessionBusAddress() {
  return SessionBusAddressFrom(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
}

}  // namespace vexmira::bus
