/*
 * Hands each bus call that needs the window from the service thread to the window's thread and
 * back. Serve answers whatever ParseControlCall settles itself. Otherwise HandToWindow puts a Job
 * in the single pending_ slot, posts WM_CONTROL_REQUEST and waits on answered_ until ServePending
 * has filled in the reply or Stop has begun. The Job is shared, so either side can let go of it
 * first.
 */
#include "shell/control_service.h"

#include "platform/bus/bus_connection.h"
#include "platform/ui/message_functions.h"

using vexmira::bus::BusCall;
using vexmira::bus::BusConnection;
using vexmira::bus::BusReply;
using vexmira::bus::BusServer;
using vexmira::bus::NameClaim;

ControlServiceStart ControlService::Start(HWND window, std::unique_ptr<ControlWindow> steering,
                                          const std::string& busAddress) {
  if (busAddress.empty()) return {nullptr, "no session bus"};
  auto opened = BusConnection::Open(busAddress);
  if (!opened.connection) return {nullptr, "cannot reach the session bus: " + opened.problem};
  std::string problem;
  if (opened.connection->ClaimName(control_bus::kServiceName, &problem) != NameClaim::Owned) return {nullptr, problem};

  std::unique_ptr<ControlService> service(new ControlService(window, std::move(steering)));
  ControlService* self = service.get();
  // The lambda holds a raw pointer; the destructor's Stop ends the server before the service's
  // members are destroyed.
  service->server_ = BusServer::Start(std::move(opened.connection), [self](const BusCall& call) { return self->Serve(call); });
  if (!service->server_) return {nullptr, "cannot start the service thread"};
  return {std::move(service), {}};
}

ControlService::ControlService(HWND window, std::unique_ptr<ControlWindow> steering)
    : window_(window), steering_(std::move(steering)) {}

ControlService::~ControlService() { Stop(); }

void ControlService::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !server_) return;
    stopping_ = true;
    pending_.reset();
  }
  answered_.notify_all();
  // The server is stopped outside the lock, because a waiting HandToWindow needs mutex_ to wake
  // and return its closing error.
  if (server_) {
    server_->Stop();
    server_.reset();
  }
}

BusReply ControlService::Serve(const BusCall& call) {
  const control_bus::ControlCall parsed = control_bus::ParseControlCall(call);
  if (parsed.kind == control_bus::ControlCall::Kind::Answer) return parsed.answer;
  return HandToWindow(parsed);
}

BusReply ControlService::HandToWindow(const control_bus::ControlCall& call) {
  const BusReply closing = BusReply::Error(control_bus::kErrorClosing, "Vexmira is closing");
  auto job = std::make_shared<Job>();
  job->call = call;
  std::unique_lock lock(mutex_);
  if (stopping_) return closing;
  pending_ = job;
  // PostMessageA only queues the message, so posting under the lock can't block on ServePending,
  // which takes the same lock.
  if (!PostMessageA(window_, WM_CONTROL_REQUEST, 0, 0)) {
    pending_.reset();
    return closing;
  }
  answered_.wait(lock, [&] { return job->done || stopping_; });
  if (!job->done) {
    pending_.reset();
    return closing;
  }
  return job->reply;
}

void ControlService::ServePending() {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mutex_);
    job = std::move(pending_);
    pending_.reset();
  }
  if (!job) return;
  BusReply reply;
  if (job->call.kind == control_bus::ControlCall::Kind::Request) {
    // Carried out without the lock, since Carry may call Stop, which locks mutex_.
    reply = control_bus::OutcomeReply(steering_->Carry(job->call.request));
  } else {
    reply = control_bus::PropertiesReply(job->call, steering_->Status());
  }
  {
    std::lock_guard lock(mutex_);
    job->reply = std::move(reply);
    job->done = true;
  }
  answered_.notify_all();
}
