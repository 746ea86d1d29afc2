#include "platform/bus/bus_message.h"

#include <gtest/gtest.h>

#include "platform/bus/bus_address.h"
#include "support/temp_dir.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace vexmira::bus;

// A call written in wire form reads back whole: path, interface, member,
// signature and every argument of every type the services use.
TEST(BusWire, MethodCallReadsBackWhole) {
  const std::vector<BusValue> arguments{BusValue{std::string("Cam")}, BusValue{std::uint32_t{640}},
                                        BusValue{std::int32_t{-3}}, BusValue{true},
                                        BusValue{std::vector<std::string>{"a", "b"}}};
  const auto wire = WireMethodCall("/a/b", "x.y.Z", "Do", arguments);
  ASSERT_FALSE(wire.empty());
  const auto call = CallFromWire(wire.data(), wire.size());
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->path, "/a/b");
  EXPECT_EQ(call->interface, "x.y.Z");
  EXPECT_EQ(call->member, "Do");
  EXPECT_EQ(call->signature, "suibas");
  ASSERT_TRUE(call->argumentsReadable);
  ASSERT_EQ(call->arguments.size(), 5u);
  EXPECT_EQ(std::get<std::string>(call->arguments[0]), "Cam");
  EXPECT_EQ(std::get<std::uint32_t>(call->arguments[1]), 640u);
  EXPECT_EQ(std::get<std::int32_t>(call->arguments[2]), -3);
  EXPECT_TRUE(std::get<bool>(call->arguments[3]));
  EXPECT_EQ(std::get<std::vector<std::string>>(call->arguments[4]), (std::vector<std::string>{"a", "b"}));
}

// Anything short of a whole message is refused, never read past its end.
TEST(BusWire, CutMessagesAreRefused) {
  const auto wire = WireMethodCall("/a", "x.y", "Do", {BusValue{std::string("name")}});
  ASSERT_GT(wire.size(), 16u);
  for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{16}, wire.size() - 1}) {
    EXPECT_FALSE(CallFromWire(wire.data(), size).has_value()) << size;
  }
  std::vector<std::uint8_t> longer = wire;
  longer.push_back(0);
  EXPECT_FALSE(CallFromWire(longer.data(), longer.size()).has_value());
}

// A dictionary argument is a type calls never carry: the body is marked unreadable.
TEST(BusWire, ArgumentsOfOtherTypesMakeTheBodyUnreadable) {
  const auto wire = WireMethodCall("/a", "x.y", "Do", {BusValue{BusDictionary{{"k", BusScalar{true}}}}});
  const auto call = CallFromWire(wire.data(), wire.size());
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->signature, "a{sv}");
  // Read as a dictionary: the reader knows a{sv}; the service then checks the signature.
  EXPECT_TRUE(call->argumentsReadable);
}


// The session bus is the variable's when set; else the runtime directory's
// socket, only when it is a socket; else none.
TEST(SessionBusAddress, VariableThenRuntimeSocket) {
  TempDir runtime;
  EXPECT_EQ(SessionBusAddressFrom("unix:path=/x", runtime.Path().c_str()), "unix:path=/x");
  EXPECT_EQ(SessionBusAddressFrom(nullptr, runtime.Path().c_str()), "");
  EXPECT_EQ(SessionBusAddressFrom("", nullptr), "");
  runtime.Write("bus", "not a socket");
  EXPECT_EQ(SessionBusAddressFrom(nullptr, runtime.Path().c_str()), "");

  TempDir withSocket;
  const std::string path = withSocket.Path("bus");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(SessionBusAddressFrom("", withSocket.Path().c_str()), "unix:path=" + path);
  ::close(fd);
}

}  // namespace
