#pragma once
// Values that travel in session-bus messages, as far as this program's
// services and tools use them.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vexmira::bus {

// A plain value: boolean (b), 32-bit integers (i, u), text (s), a list of texts (as).
using BusScalar = std::variant<bool, std::int32_t, std::uint32_t, std::string, std::vector<std::string>>;

// A plain value wrapped in a variant (v), as property values travel.
struct BusVariant {
  BusScalar value;
};

// A property dictionary (a{sv}), in the order the entries came.
using BusDictionary = std::vector<std::pair<std::string, BusScalar>>;

using BusValue =
    std::variant<bool, std::int32_t, std::uint32_t, std::string, std::vector<std::string>, BusVariant, BusDictionary>;

// A method call as it arrived.
struct BusCall {
  std::string path;
  std::string interface;  // empty when the caller named none
  std::string member;
  std::string signature;  // of the arguments
  std::string sender;
  // The arguments; complete only when `argumentsReadable` (every argument
  // has one of the types above).
  std::vector<BusValue> arguments;
  bool argumentsReadable = true;
};

// The answer to a method call: values, or an error with its name and text.
struct BusReply {
  std::string errorName;  // empty for a method return
  std::string errorText;
  std::vector<BusValue> values;

  static BusReply Values(std::vector<BusValue> values) { return BusReply{{}, {}, std::move(values)}; }
  static BusReply Error(std::string name, std::string text) { return BusReply{std::move(name), std::move(text), {}}; }
  bool IsError() const { return !errorName.empty(); }
};

// The standard error names.
inline constexpr const char* kErrorInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr const char* kErrorUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
inline constexpr const char* kErrorUnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
inline constexpr const char* kErrorUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr const char* kErrorUnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
inline constexpr const char* kErrorPropertyReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";
inline constexpr const char* kErrorServiceUnknown = "org.freedesktop.DBus.Error.ServiceUnknown";
inline constexpr const char* kErrorNameHasNoOwner = "org.freedesktop.DBus.Error.NameHasNoOwner";
inline constexpr const char* kErrorNoReply = "org.freedesktop.DBus.Error.NoReply";
inline constexpr const char* kErrorTimeout = "org.freedesktop.DBus.Error.Timeout";
inline constexpr const char* kErrorFailed = "org.freedesktop.DBus.Error.Failed";

}  // namespace vexmira::bus
