/*
 * Lists a server's capture sources with one short-lived client: connect, send one source-info-list
 * request, run the loop until the request's callback reports the end, then hand back what it
 * gathered. The Listing on the stack is the only state the callback touches. The operation handle
 * is declared after it, so it is destroyed first and cancels a request still running before the
 * Listing goes away.
 */
#include "platform/devices/pulse/pulse_source_list.h"

#include <cstring>

#include <pulse/introspect.h>

#include "platform/devices/pulse/pulse_client.h"

namespace vexmira::devices {
namespace {

struct Listing {
  std::vector<PulseSourceFacts> sources;
  bool done = false;
  bool failed = false;
};

// A source counts as a monitor when it is tied to a sink or when its device.class property reads
// "monitor"; a source without a property list is judged by the sink index alone.
bool IsMonitor(const pa_source_info& info) {
  if (info.monitor_of_sink != PA_INVALID_INDEX) return true;
  const char* deviceClass = info.proplist != nullptr ? pa_proplist_gets(info.proplist, PA_PROP_DEVICE_CLASS) : nullptr;
  return deviceClass != nullptr && std::strcmp(deviceClass, "monitor") == 0;
}

// Main loop thread (the caller's, inside RunUntil): one source, or the end.
void OnSource(pa_context*, const pa_source_info* info, int last, void* userdata) {
  auto* listing = static_cast<Listing*>(userdata);
  // After the last entry libpulse calls once more with a nonzero `last`; a negative one marks a
  // failed listing. Either way `done` now lets RunUntil return.
  if (last != 0) {
    listing->failed = last < 0;
    listing->done = true;
    return;
  }
  if (info == nullptr || info->name == nullptr || IsMonitor(*info)) return;
  PulseSourceFacts facts;
  facts.name = info->name;
  if (info->description != nullptr) facts.description = info->description;
  facts.rate = info->sample_spec.rate;
  facts.channels = info->sample_spec.channels;
  listing->sources.push_back(std::move(facts));
}

}  // namespace

std::optional<std::vector<PulseSourceFacts>> ListPulseSources(const PulseEndpoint& endpoint, std::string* error) {
  // The deadline is taken before connecting, so connecting and listing share one timeout: with
  // 1000 ms and a connection that takes 300 ms, the listing has about 700 ms left.
  const auto deadline = PulseClient::Clock::now() + endpoint.timeout;
  std::unique_ptr<PulseClient> client = PulseClient::Connect(endpoint, error);
  if (!client) return std::nullopt;
  Listing listing;
  PulseOperationHandle operation(pa_context_get_source_info_list(client->Context(), &OnSource, &listing));
  if (!operation) {
    *error = "cannot list the sound server's sources: " + client->LastError();
    return std::nullopt;
  }
  const PulseClient::Outcome outcome = client->RunUntil([&] { return listing.done; }, deadline);
  if (outcome == PulseClient::Outcome::kDone && !listing.failed) return std::move(listing.sources);
  *error = outcome == PulseClient::Outcome::kTimedOut ? "the sound server did not list its sources in time"
                                                      : "cannot list the sound server's sources: " + client->LastError();
  return std::nullopt;
}

}  // namespace vexmira::devices
