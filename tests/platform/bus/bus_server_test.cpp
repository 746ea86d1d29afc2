#include "platform/bus/bus_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "support/private_session_bus.h"

namespace {

using namespace vexmira::bus;

constexpr const char* kName = "io.github.vexmira.Test";

class BusServing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start"; }

  std::unique_ptr<BusConnection> Connect() {
    auto opened = BusConnection::Open(bus_.Address());
    EXPECT_TRUE(opened.connection) << opened.problem;
    return std::move(opened.connection);
  }

  std::unique_ptr<BusServer> Serve(BusServer::Handler handler) {
    auto connection = Connect();
    std::string problem;
    EXPECT_EQ(connection->ClaimName(kName, &problem), NameClaim::Owned) << problem;
    auto server = BusServer::Start(std::move(connection), std::move(handler));
    EXPECT_TRUE(server);
    return server;
  }

  PrivateSessionBus bus_;
};

// Each call reaches the handler on the server's thread with its arguments,
// and the handler's values or error go back to the caller.
TEST_F(BusServing, CallsReachTheHandlerAndAnswersGoBack) {
  std::atomic<bool> onServerThread{true};
  const auto caller = std::this_thread::get_id();
  auto server = Serve([&](const BusCall& call) {
    if (std::this_thread::get_id() == caller) onServerThread = false;
    if (call.member == "Fail") return BusReply::Error("io.github.vexmira.Test.Error.Nope", "not today");
    return BusReply::Values({BusValue{call.member + ":" + std::get<std::string>(call.arguments.at(0))},
                             BusValue{BusVariant{BusScalar{std::uint32_t{7}}}},
                             BusValue{BusDictionary{{"Visible", BusScalar{true}}}}});
  });
  auto client = Connect();
  const BusReply reply = client->Call(kName, "/o", "io.github.vexmira.Test", "Echo", {BusValue{std::string("hi")}}, 5000);
  ASSERT_FALSE(reply.IsError()) << reply.errorText;
  ASSERT_EQ(reply.values.size(), 3u);
  EXPECT_EQ(std::get<std::string>(reply.values[0]), "Echo:hi");
  EXPECT_EQ(std::get<std::uint32_t>(std::get<BusVariant>(reply.values[1]).value), 7u);
  const auto& dictionary = std::get<BusDictionary>(reply.values[2]);
  ASSERT_EQ(dictionary.size(), 1u);
  EXPECT_EQ(dictionary[0].first, "Visible");
  EXPECT_TRUE(std::get<bool>(dictionary[0].second));

  const BusReply failed = client->Call(kName, "/o", "io.github.vexmira.Test", "Fail", {}, 5000);
  EXPECT_EQ(failed.errorName, "io.github.vexmira.Test.Error.Nope");
  EXPECT_EQ(failed.errorText, "not today");
  EXPECT_TRUE(onServerThread);
}

// Text that is not UTF-8 (a device name in another encoding) travels with
// its bad bytes replaced, and a malformed error name becomes Failed, rather
// than ending the process.
TEST_F(BusServing, BadTextIsMendedNotFatal) {
  auto server = Serve([](const BusCall& call) {
    if (call.member == "BadError") return BusReply::Error("not an error name", "caf\xE9");
    return BusReply::Values({BusValue{std::string("caf\xE9 cam")}, BusValue{std::vector<std::string>{"\xFF"}}});
  });
  auto client = Connect();
  const BusReply reply = client->Call(kName, "/o", "io.github.vexmira.Test", "Text", {}, 5000);
  ASSERT_FALSE(reply.IsError()) << reply.errorText;
  EXPECT_EQ(std::get<std::string>(reply.values.at(0)), "caf\xEF\xBF\xBD cam");
  EXPECT_EQ(std::get<std::vector<std::string>>(reply.values.at(1)), std::vector<std::string>{"\xEF\xBF\xBD"});
  const BusReply error = client->Call(kName, "/o", "io.github.vexmira.Test", "BadError", {}, 5000);
  EXPECT_EQ(error.errorName, kErrorFailed);
  EXPECT_EQ(error.errorText, "caf\xEF\xBF\xBD");
}

// The name belongs to one owner: a second claim is refused. Once the
// server stops, the name is free and callers are told nobody owns it.
TEST_F(BusServing, OneOwnerAndTheNameGoesWithStop) {
  auto server = Serve([](const BusCall&) { return BusReply::Values({}); });
  auto second = Connect();
  std::string problem;
  EXPECT_EQ(second->ClaimName(kName, &problem), NameClaim::HeldByAnother);
  EXPECT_NE(problem.find(kName), std::string::npos) << problem;

  server->Stop();
  auto client = Connect();
  const BusReply reply = client->Call(kName, "/o", "io.github.vexmira.Test", "Any", {}, 5000);
  EXPECT_EQ(reply.errorName, kErrorNameHasNoOwner);
}

// Stop waits for the call being served: a handler that holds on until it is
// let go answers first, then the thread ends.
TEST_F(BusServing, StopWaitsForTheCallBeingServed) {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  auto server = Serve([&](const BusCall&) {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    return BusReply::Values({BusValue{std::string("late")}});
  });
  auto client = Connect();
  BusReply reply;
  std::thread caller([&] { reply = client->Call(kName, "/o", "io.github.vexmira.Test", "Slow", {}, 10000); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
  }
  std::thread stopper([&] { server->Stop(); });
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  stopper.join();
  caller.join();
  ASSERT_FALSE(reply.IsError()) << reply.errorText;
  EXPECT_EQ(std::get<std::string>(reply.values.at(0)), "late");
}

// Without a bus there is no connection, and the reason says so.
TEST(BusConnectionOpen, NoBusGivesAReason) {
  auto none = BusConnection::Open("");
  EXPECT_FALSE(none.connection);
  EXPECT_FALSE(none.problem.empty());
  TempDir nothing;
  auto missing = BusConnection::Open("unix:path=" + nothing.Path("no-such-socket"));
  EXPECT_FALSE(missing.connection);
  EXPECT_FALSE(missing.problem.empty());
}

}  // namespace
