/*
 * Turns a raw bus call into one of three results for the service: an answer sent back at once, a
 * checked ControlRequest for the window, or a property read. ParseControlCall routes by interface
 * and path. Introspection and ping are served without the window. Control methods are checked
 * against their signature and bounds by ParseControlMethod, and the properties interface is
 * handled by ParseProperties. After the window has acted, OutcomeReply and PropertiesReply turn
 * its outcome or status into the reply. kPropertyNames, the introspection XML and PropertyValue
 * must name the same properties.
 */
#include "shell/control_protocol.h"

#include <array>
#include <string_view>

namespace control_bus {

namespace {

using vexmira::bus::BusCall;
using vexmira::bus::BusDictionary;
using vexmira::bus::BusReply;
using vexmira::bus::BusScalar;
using vexmira::bus::BusValue;
using vexmira::bus::BusVariant;

// The order here is the order of GetAll's dictionary. Get accepts exactly these names, and each
// one needs its own branch in PropertyValue.
constexpr std::array<const char*, 8> kPropertyNames = {"Devices",    "Device",    "Formats", "Format",
                                                       "FrameRates", "FrameRate", "Running", "Visible"};

// Sent only when the object's own path is introspected; it also describes the properties interface
// that ParseProperties handles.
constexpr const char* kInterfaceXml = R"(  <interface name="io.github.vexmira.Control1">
    <method name="SelectDevice">
      <arg name="name" type="s" direction="in"/>
      <arg name="device" type="s" direction="out"/>
    </method>
    <method name="SetFormat">
      <arg name="width" type="u" direction="in"/>
      <arg name="height" type="u" direction="in"/>
      <arg name="format" type="s" direction="out"/>
    </method>
    <method name="SetFrameRate">
      <arg name="entry" type="u" direction="in"/>
      <arg name="frameRate" type="s" direction="out"/>
    </method>
    <method name="Restore">
      <arg name="state" type="s" direction="out"/>
    </method>
    <property name="Devices" type="as" access="read"/>
    <property name="Device" type="s" access="read"/>
    <property name="Formats" type="as" access="read"/>
    <property name="Format" type="s" access="read"/>
    <property name="FrameRates" type="as" access="read"/>
    <property name="FrameRate" type="s" access="read"/>
    <property name="Running" type="b" access="read"/>
    <property name="Visible" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface" type="s" direction="in"/>
      <arg name="properties" type="a{sv}" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface" type="s" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
  </interface>
)";

// Sent for every introspected node: the object and each node on the way to it.
constexpr const char* kCommonXml = R"(  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg name="xml" type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
  </interface>
)";

ControlCall Answer(BusReply reply) {
  ControlCall out;
  out.kind = ControlCall::Kind::Answer;
  out.answer = std::move(reply);
  return out;
}

// Every rejected argument gets the bus's invalid-arguments error with a text naming the problem.
ControlCall Invalid(std::string text) { return Answer(BusReply::Error(vexmira::bus::kErrorInvalidArgs, std::move(text))); }

ControlCall Request(ControlRequest request) {
  ControlCall out;
  out.kind = ControlCall::Kind::Request;
  out.request = std::move(request);
  return out;
}

// std::get throws on a type mismatch, so these readers are used only after Takes has confirmed the
// signature and each argument's type.
const std::string& TextAt(const BusCall& call, std::size_t index) { return std::get<std::string>(call.arguments[index]); }
std::uint32_t NumberAt(const BusCall& call, std::size_t index) { return std::get<std::uint32_t>(call.arguments[index]); }

// The signature is checked before the arguments are read, and the arguments
// are checked against it, so a reader never meets a type it did not expect.
bool Takes(const BusCall& call, std::string_view signature) {
  // Each signature character counts as one argument, which holds because only 's' and 'u' are
  // accepted; an empty signature, as for Restore, requires no arguments at all.
  if (!call.argumentsReadable || call.signature != signature || call.arguments.size() != signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const BusValue& value = call.arguments[i];
    const bool fits = (signature[i] == 's' && std::holds_alternative<std::string>(value)) ||
                      (signature[i] == 'u' && std::holds_alternative<std::uint32_t>(value));
    if (!fits) return false;
  }
  return true;
}

ControlCall WrongSignature(const BusCall& call, std::string_view expected) {
  // For example, SetFormat called with one string gives "SetFormat takes (uu), not (s)".
  return Invalid(call.member + " takes (" + std::string(expected) + "), not (" + call.signature + ")");
}

ControlCall ParseDeviceName(const std::string& name) {
  if (name.empty()) return Invalid("The device name is empty");
  if (name.size() > kMaxDeviceNameBytes) {
    return Invalid("A device name is at most " + std::to_string(kMaxDeviceNameBytes) + " bytes; this one has " +
                   std::to_string(name.size()));
  }
  // Byte 0 is refused along with the other control bytes, so the name can't be cut short by the
  // NUL that MessageForRequest appends. Bytes from 0x80 up pass, so UTF-8 names are kept.
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return Invalid("The device name holds control characters");
  }
  ControlRequest request;
  request.action = ControlAction::SelectDevice;
  request.deviceName = name;
  return Request(std::move(request));
}

ControlCall ParseControlMethod(const BusCall& call) {
  if (call.member == "SelectDevice") {
    if (!Takes(call, "s")) return WrongSignature(call, "s");
    return ParseDeviceName(TextAt(call, 0));
  }
  if (call.member == "SetFormat") {
    if (!Takes(call, "uu")) return WrongSignature(call, "uu");
    const std::uint32_t width = NumberAt(call, 0);
    const std::uint32_t height = NumberAt(call, 1);
    // Zero is refused, so 16385 x 1 and 0 x 10 both fail while 1 x 16384 passes.
    if (width < 1 || width > kMaxFrameSide || height < 1 || height > kMaxFrameSide) {
      return Invalid("A format's width and height are each 1 to " + std::to_string(kMaxFrameSide) + ", not " +
                     std::to_string(width) + " x " + std::to_string(height));
    }
    ControlRequest request;
    request.action = ControlAction::SetFormat;
    request.width = width;
    request.height = height;
    return Request(std::move(request));
  }
  if (call.member == "SetFrameRate") {
    if (!Takes(call, "u")) return WrongSignature(call, "u");
    const std::uint32_t entry = NumberAt(call, 0);
    // Only an upper cap: every entry from 0 to 255 passes here, whether or not the frame-rate list
    // has it.
    if (entry > kMaxFrameRateIndex) return Invalid("There is no frame-rate entry " + std::to_string(entry));
    ControlRequest request;
    request.action = ControlAction::SetFrameRate;
    request.frameRate = entry;
    return Request(std::move(request));
  }
  if (call.member == "Restore") {
    if (!Takes(call, "")) return WrongSignature(call, "");
    ControlRequest request;
    request.action = ControlAction::Restore;
    return Request(std::move(request));
  }
  // Also reached for a call with no interface whose member is none of the four methods above.
  return Answer(BusReply::Error(vexmira::bus::kErrorUnknownMethod,
                                std::string(kInterface) + " has no method " + call.member));
}

bool KnownProperty(const std::string& name) {
  for (const char* known : kPropertyNames) {
    if (name == known) return true;
  }
  return false;
}

ControlCall ParseProperties(const BusCall& call) {
  if (call.member == "Get") {
    if (!Takes(call, "ss")) return WrongSignature(call, "ss");
    // The interface is checked before the name, so a wrong interface reports UnknownInterface even
    // when the property name is valid.
    if (TextAt(call, 0) != kInterface) {
      return Answer(BusReply::Error(vexmira::bus::kErrorUnknownInterface, "No properties on " + TextAt(call, 0)));
    }
    if (!KnownProperty(TextAt(call, 1))) {
      return Answer(BusReply::Error(vexmira::bus::kErrorUnknownProperty, "No property " + TextAt(call, 1)));
    }
    // No reply yet: the value comes from the window's status, which the service reads on the
    // window's thread.
    ControlCall out;
    out.kind = ControlCall::Kind::ReadProperties;
    out.property = TextAt(call, 1);
    return out;
  }
  if (call.member == "GetAll") {
    if (!Takes(call, "s")) return WrongSignature(call, "s");
    // Other interfaces have no properties here: an empty dictionary.
    if (TextAt(call, 0) != kInterface) return Answer(BusReply::Values({BusValue{BusDictionary{}}}));
    ControlCall out;
    out.kind = ControlCall::Kind::ReadProperties;
    return out;
  }
  if (call.member == "Set") {
    // Refused whatever its arguments, since none of kPropertyNames is writable.
    return Answer(BusReply::Error(vexmira::bus::kErrorPropertyReadOnly, "Every property here is read-only"));
  }
  return Answer(BusReply::Error(vexmira::bus::kErrorUnknownMethod,
                                std::string(kPropertiesInterface) + " has no method " + call.member));
}

// The introspection of `path`: the object itself, or one of the nodes that lead to it.
ControlCall Introspect(const std::string& path) {
  const std::string object = kObjectPath;
  std::string xml =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n";
  xml += kCommonXml;
  if (path == object) {
    xml += kInterfaceXml;
  } else {
    // For a path on the way to the object, only the next segment is listed as a child node.
    // Example: "/io/github" gives prefix "/io/github/", rest "vexmira/Vexmira" and child
    // "vexmira"; "/" gives child "io".
    const std::string prefix = path == "/" ? "/" : path + "/";
    const std::string rest = object.substr(prefix.size());
    xml += "  <node name=\"" + rest.substr(0, rest.find('/')) + "\"/>\n";
  }
  xml += "</node>\n";
  return Answer(BusReply::Values({BusValue{xml}}));
}

bool LeadsToObject(const std::string& path) {
  const std::string object = kObjectPath;
  if (path == "/") return true;
  // A strict ancestor must end exactly at a '/' of the object path. "/io/github" qualifies;
  // "/io/git" fails because the object has 'h' at index 7; "/io/github/" fails on its trailing
  // slash. The object path itself returns false here, so callers test equality first.
  return path.size() < object.size() && object.compare(0, path.size(), path) == 0 && object[path.size()] == '/';
}

BusScalar PropertyValue(const std::string& name, const ControlStatus& status) {
  if (name == "Devices") return status.devices;
  if (name == "Device") return status.device;
  if (name == "Formats") return status.formats;
  if (name == "Format") return status.format;
  if (name == "FrameRates") return status.frameRates;
  if (name == "FrameRate") return status.frameRate;
  if (name == "Running") return status.running;
  // Any name not matched above reads as Visible. Get checks KnownProperty and GetAll iterates
  // kPropertyNames, so a new property needs its own branch before this line.
  return status.visible;
}

}  // namespace

ControlCall ParseControlCall(const BusCall& call) {
  const std::string object = kObjectPath;
  // Introspect and Ping come before the path check. Introspect is also answered on the nodes
  // leading to the object, and Ping on any path; every other call must name the object itself.
  if (call.interface == kIntrospectableInterface && call.member == "Introspect") {
    if (call.path != object && !LeadsToObject(call.path)) {
      return Answer(BusReply::Error(vexmira::bus::kErrorUnknownObject, "No object at " + call.path));
    }
    return Introspect(call.path);
  }
  if (call.interface == kPeerInterface && call.member == "Ping") return Answer(BusReply::Values({}));
  if (call.path != object) return Answer(BusReply::Error(vexmira::bus::kErrorUnknownObject, "No object at " + call.path));
  // A call without an interface is taken as one of the control methods.
  if (call.interface == kInterface || call.interface.empty()) return ParseControlMethod(call);
  if (call.interface == kPropertiesInterface) return ParseProperties(call);
  return Answer(BusReply::Error(vexmira::bus::kErrorUnknownInterface, "No interface " + call.interface));
}

BusReply OutcomeReply(const ControlOutcome& outcome) {
  // A non-empty error name means the window refused. Otherwise the reply is the single string the
  // window now shows, matching each method's one 's' out-argument.
  if (!outcome.errorName.empty()) return BusReply::Error(outcome.errorName, outcome.text);
  return BusReply::Values({BusValue{outcome.text}});
}

BusReply PropertiesReply(const ControlCall& call, const ControlStatus& status) {
  // Get's value is wrapped as a variant for its 'v' out-argument; GetAll lists every property in
  // kPropertyNames order.
  if (!call.property.empty()) return BusReply::Values({BusValue{BusVariant{PropertyValue(call.property, status)}}});
  BusDictionary all;
  for (const char* name : kPropertyNames) all.emplace_back(name, PropertyValue(name, status));
  return BusReply::Values({BusValue{std::move(all)}});
}

}  // namespace control_bus
