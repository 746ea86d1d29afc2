#pragma once
// Reading and writing message bodies, and messages in their wire form.
//
// Everything read from a message comes from another process and is checked
// by libdbus against its signature before it is read here; a type this
// program does not use makes the body unreadable rather than guessed at.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bus/bus_value.h"

struct DBusMessage;

namespace vexmira::bus {

struct MessageRelease {
  void operator()(DBusMessage* message) const;
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageRelease>;

// The values of a message's body; nullopt when one has a type outside BusValue.
std::optional<std::vector<BusValue>> ReadBody(DBusMessage* message);

// Appends `values` to the body; false when out of memory.
bool WriteBody(DBusMessage* message, const std::vector<BusValue>& values);

// A method call as the server sees it.
BusCall CallOf(DBusMessage* message);

// The reply `reply` to `call`, or null when out of memory.
MessagePtr ReplyMessage(DBusMessage* call, const BusReply& reply);

// A method call in wire form, as a bus would carry it (for tests and seeds).
std::vector<std::uint8_t> WireMethodCall(const std::string& path, const std::string& interface,
                                         const std::string& member, const std::vector<BusValue>& arguments);

// The method call held in `size` bytes of wire form; nullopt for anything
// else (a malformed message, or one that is not a method call).
std::optional<BusCall> CallFromWire(const std::uint8_t* bytes, std::size_t size);

}  // namespace vexmira::bus
