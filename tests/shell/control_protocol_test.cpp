/*
 * Checks how control-bus calls are turned into work for the window. Each call is encoded to the
 * wire and decoded back, then ParseControlCall sorts it into a Request for the window, an Answer
 * sent straight back, or ReadProperties. Two parameterised tables hold the accepted and the
 * refused calls, with the bounds on either side. Further tests map each ControlRequest to its
 * window message with MessageForRequest, read a ControlStatus through PropertiesReply for Get and
 * GetAll, and walk the introspection data from the root down to the control object.
 */
#include "shell/control_protocol.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/bus/bus_message.h"

namespace {

using namespace vexmira::bus;
using control_bus::ControlCall;

// Defaults aim at the control object and interface, so cases pass only what they change; passing
// an empty interface builds a call that names none.
BusCall Call(const std::string& member, std::vector<BusValue> arguments, const std::string& interface = control_bus::kInterface,
             const std::string& path = control_bus::kObjectPath) {
  // Through the wire form, as a call from another process arrives.
  const auto wire = WireMethodCall(path, interface, member, arguments);
  auto call = CallFromWire(wire.data(), wire.size());
  // A call that fails to decode records a failure and yields an empty BusCall, so the case still
  // runs and fails on its own checks too.
  EXPECT_TRUE(call.has_value());
  return call.value_or(BusCall{});
}

BusValue Text(std::string text) { return BusValue{std::move(text)}; }
// Always an unsigned 32-bit value; cases needing a signed one build BusValue with std::int32_t
// directly.
BusValue Number(std::uint32_t n) { return BusValue{n}; }

// The expected request for one accepted call; fields the action does not use are expected to stay
// zero or empty.
struct RequestCase {
  const char* name;
  BusCall call;
  ControlAction action;
  std::string device;
  std::uint32_t width, height, rate;
};
// Lets gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class GoodCalls : public ::testing::TestWithParam<RequestCase> {};

// Calls within bounds become requests for the window, unchanged.
TEST_P(GoodCalls, BecomeRequests) {
  const RequestCase& c = GetParam();
  const ControlCall parsed = control_bus::ParseControlCall(c.call);
  // Streams the parser's error text, so a call wrongly refused shows why.
  ASSERT_EQ(parsed.kind, ControlCall::Kind::Request) << parsed.answer.errorText;
  EXPECT_EQ(parsed.request.action, c.action);
  EXPECT_EQ(parsed.request.deviceName, c.device);
  EXPECT_EQ(parsed.request.width, c.width);
  EXPECT_EQ(parsed.request.height, c.height);
  EXPECT_EQ(parsed.request.frameRate, c.rate);
}

// The edges sit next to the refused table's: a 255-byte name passes where 256 fails, width 16384
// passes where 16385 fails, and rate 0 parses as a request. The lambda turns each case's name into
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Control, GoodCalls,
    ::testing::Values(
        RequestCase{"Device", Call("SelectDevice", {Text("USB Cam")}), ControlAction::SelectDevice, "USB Cam", 0, 0, 0},
        RequestCase{"LongestName", Call("SelectDevice", {Text(std::string(255, 'n'))}), ControlAction::SelectDevice,
                    std::string(255, 'n'), 0, 0, 0},
        RequestCase{"NoInterfaceNamed", Call("SelectDevice", {Text("Cam")}, ""), ControlAction::SelectDevice, "Cam", 0, 0, 0},
        RequestCase{"Format", Call("SetFormat", {Number(640), Number(480)}), ControlAction::SetFormat, "", 640, 480, 0},
        RequestCase{"LargestFormat", Call("SetFormat", {Number(16384), Number(1)}), ControlAction::SetFormat, "", 16384, 1, 0},
        RequestCase{"Rate", Call("SetFrameRate", {Number(3)}), ControlAction::SetFrameRate, "", 0, 0, 3},
        RequestCase{"RateZero", Call("SetFrameRate", {Number(0)}), ControlAction::SetFrameRate, "", 0, 0, 0},
        RequestCase{"Restore", Call("Restore", {}), ControlAction::Restore, "", 0, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct RefusedCase {
  const char* name;
  BusCall call;
  const char* error;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedCalls : public ::testing::TestWithParam<RefusedCase> {};

// Anything out of bounds or of the wrong shape is answered at once with an
// error and never reaches the window.
TEST_P(RefusedCalls, AreAnsweredWithAnError) {
  const RefusedCase& c = GetParam();
  const ControlCall parsed = control_bus::ParseControlCall(c.call);
  // Answer means the parser built the reply itself, with no request for the window.
  ASSERT_EQ(parsed.kind, ControlCall::Kind::Answer);
  EXPECT_EQ(parsed.answer.errorName, c.error);
  EXPECT_FALSE(parsed.answer.errorText.empty());
}

// A wrong shape or range gives InvalidArgs whatever the member; the other errors follow from what
// the call addresses: an unknown member, another path, another interface, an unknown property in
// Get, a property asked of another interface, and any Set, which gets PropertyReadOnly.
INSTANTIATE_TEST_SUITE_P(
    Control, RefusedCalls,
    ::testing::Values(
        RefusedCase{"EmptyName", Call("SelectDevice", {Text("")}), kErrorInvalidArgs},
        RefusedCase{"NameTooLong", Call("SelectDevice", {Text(std::string(256, 'n'))}), kErrorInvalidArgs},
        RefusedCase{"HugeName", Call("SelectDevice", {Text(std::string(1 << 20, 'n'))}), kErrorInvalidArgs},
        RefusedCase{"NameWithNewline", Call("SelectDevice", {Text("Cam\nOther")}), kErrorInvalidArgs},
        RefusedCase{"NameAsNumber", Call("SelectDevice", {Number(1)}), kErrorInvalidArgs},
        RefusedCase{"TwoNames", Call("SelectDevice", {Text("a"), Text("b")}), kErrorInvalidArgs},
        RefusedCase{"NoName", Call("SelectDevice", {}), kErrorInvalidArgs},
        RefusedCase{"ZeroWidth", Call("SetFormat", {Number(0), Number(480)}), kErrorInvalidArgs},
        RefusedCase{"ZeroHeight", Call("SetFormat", {Number(640), Number(0)}), kErrorInvalidArgs},
        RefusedCase{"HugeWidth", Call("SetFormat", {Number(16385), Number(480)}), kErrorInvalidArgs},
        RefusedCase{"WidthWithSign", Call("SetFormat", {BusValue{std::int32_t{-640}}, Number(480)}), kErrorInvalidArgs},
        RefusedCase{"FormatAsText", Call("SetFormat", {Text("640x480")}), kErrorInvalidArgs},
        RefusedCase{"RateBeyondAnyList", Call("SetFrameRate", {Number(256)}), kErrorInvalidArgs},
        RefusedCase{"RestoreWithArgument", Call("Restore", {Number(1)}), kErrorInvalidArgs},
        RefusedCase{"UnknownMethod", Call("Explode", {}), kErrorUnknownMethod},
        RefusedCase{"OtherObject", Call("SelectDevice", {Text("Cam")}, control_bus::kInterface, "/other"),
                    kErrorUnknownObject},
        RefusedCase{"OtherInterface", Call("SelectDevice", {Text("Cam")}, "org.example.Other"), kErrorUnknownInterface},
        RefusedCase{"UnknownProperty",
                    Call("Get", {Text(control_bus::kInterface), Text("Secret")}, control_bus::kPropertiesInterface),
                    kErrorUnknownProperty},
        RefusedCase{"PropertyOfOtherInterface",
                    Call("Get", {Text("org.example.Other"), Text("Device")}, control_bus::kPropertiesInterface),
                    kErrorUnknownInterface},
        RefusedCase{"SetProperty",
                    Call("Set", {Text(control_bus::kInterface), Text("Device"), BusValue{BusVariant{BusScalar{std::string("Cam")}}}},
                         control_bus::kPropertiesInterface),
                    kErrorPropertyReadOnly}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A device request becomes WM_COPYDATA holding the name and its NUL; a size
// and a frame-rate entry become WM_USER; a restore, the tray callback with a
// double click.
TEST(OutsideMessages, EachRequestBecomesItsWindowMessage) {
  ControlRequest device;
  device.action = ControlAction::SelectDevice;
  device.deviceName = "Cam";
  const OutsideMessage copy = MessageForRequest(device);
  EXPECT_EQ(copy.message, WM_COPYDATA);
  // The name is copied with its terminating NUL, so three letters give four bytes.
  EXPECT_EQ(copy.copyData, (std::vector<char>{'C', 'a', 'm', '\0'}));

  ControlRequest format;
  format.action = ControlAction::SetFormat;
  format.width = 640;
  format.height = 480;
  const OutsideMessage size = MessageForRequest(format);
  // Size and rate share 0x400: a size puts the width in wParam and the height in lParam, a rate
  // puts 0 in wParam and the rate in lParam.
  EXPECT_EQ(size.message, 0x400u);
  EXPECT_EQ(size.wParam, 640u);
  EXPECT_EQ(size.lParam, 480);

  ControlRequest rate;
  rate.action = ControlAction::SetFrameRate;
  rate.frameRate = 3;
  const OutsideMessage rateMessage = MessageForRequest(rate);
  EXPECT_EQ(rateMessage.message, 0x400u);
  EXPECT_EQ(rateMessage.wParam, 0u);
  EXPECT_EQ(rateMessage.lParam, 3);

  ControlRequest restore;
  restore.action = ControlAction::Restore;
  const OutsideMessage restoreMessage = MessageForRequest(restore);
  EXPECT_EQ(restoreMessage.message, 0x83E8u);
  EXPECT_EQ(restoreMessage.wParam, 1u);
  EXPECT_EQ(restoreMessage.lParam, 0x203);
}

// Properties are read from the window's status: one with Get, all with GetAll.
TEST(ControlProperties, GetAndGetAllReadTheStatus) {
  ControlStatus status;
  status.devices = {"A Cam", "B Cam"};
  status.device = "B Cam";
  status.formats = {"Default Video Format", "640 x 480 "};
  // Strings are kept exactly, trailing space included, so the reply must carry "640 x 480 "
  // unchanged.
  status.format = "640 x 480 ";
  status.frameRates = {"Default Frame rate", "5 f/Sec"};
  status.frameRate = "5 f/Sec";
  status.running = true;
  status.visible = false;

  const ControlCall get = control_bus::ParseControlCall(
      Call("Get", {Text(control_bus::kInterface), Text("Format")}, control_bus::kPropertiesInterface));
  ASSERT_EQ(get.kind, ControlCall::Kind::ReadProperties);
  // For Get the reply holds one value, a BusVariant around the property's string.
  const BusReply one = control_bus::PropertiesReply(get, status);
  ASSERT_EQ(one.values.size(), 1u);
  EXPECT_EQ(std::get<std::string>(std::get<BusVariant>(one.values[0]).value), "640 x 480 ");

  const ControlCall getAll =
      control_bus::ParseControlCall(Call("GetAll", {Text(control_bus::kInterface)}, control_bus::kPropertiesInterface));
  ASSERT_EQ(getAll.kind, ControlCall::Kind::ReadProperties);
  const BusReply all = control_bus::PropertiesReply(getAll, status);
  const auto& dictionary = std::get<BusDictionary>(all.values.at(0));
  // The dictionary is copied into a map to look entries up by name; at throws on a missing one,
  // which fails the test.
  std::map<std::string, BusScalar> byName(dictionary.begin(), dictionary.end());
  EXPECT_EQ(std::get<std::vector<std::string>>(byName.at("Devices")), status.devices);
  EXPECT_EQ(std::get<std::string>(byName.at("Device")), "B Cam");
  EXPECT_EQ(std::get<std::vector<std::string>>(byName.at("FrameRates")), status.frameRates);
  EXPECT_EQ(std::get<std::string>(byName.at("FrameRate")), "5 f/Sec");
  EXPECT_TRUE(std::get<bool>(byName.at("Running")));
  EXPECT_FALSE(std::get<bool>(byName.at("Visible")));
  // Eight entries: six are checked by value above and the other two only by this count, which also
  // catches extra or lost ones.
  EXPECT_EQ(byName.size(), 8u);
}

// Introspection names the interface on the object and leads to it from the root.
TEST(ControlIntrospection, ObjectAndTheNodesAboveIt) {
  const ControlCall object = control_bus::ParseControlCall(
      Call("Introspect", {}, control_bus::kIntrospectableInterface, control_bus::kObjectPath));
  // The XML text is read as the answer's first value, without first asserting the call's kind.
  const std::string xml = std::get<std::string>(object.answer.values.at(0));
  EXPECT_NE(xml.find("<method name=\"SelectDevice\">"), std::string::npos);
  EXPECT_NE(xml.find("<property name=\"Devices\" type=\"as\" access=\"read\"/>"), std::string::npos);

  // Each node above the object lists only the next path segment: the root names io, and /io/github
  // names vexmira.
  const ControlCall root = control_bus::ParseControlCall(Call("Introspect", {}, control_bus::kIntrospectableInterface, "/"));
  EXPECT_NE(std::get<std::string>(root.answer.values.at(0)).find("<node name=\"io\"/>"), std::string::npos);
  const ControlCall middle =
      control_bus::ParseControlCall(Call("Introspect", {}, control_bus::kIntrospectableInterface, "/io/github"));
  EXPECT_NE(std::get<std::string>(middle.answer.values.at(0)).find("<node name=\"vexmira\"/>"), std::string::npos);
  const ControlCall elsewhere =
      control_bus::ParseControlCall(Call("Introspect", {}, control_bus::kIntrospectableInterface, "/io/git"));
  // /io/git is a prefix of /io/github but not one of its segments, so it is answered as an unknown
  // object.
  EXPECT_EQ(elsewhere.answer.errorName, kErrorUnknownObject);
}

}  // namespace
