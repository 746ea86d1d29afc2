/*
 * Runs one file-chooser request through the desktop portal on a private session-bus connection,
 * waiting for the answer without a main loop. RunFileChooser registers on the bus and subscribes
 * to Response at the request path it predicts from its unique name and a fresh token. It then
 * sends the OpenFile or SaveFile call that ChooserCall builds. Its loop drains incoming messages:
 * first the method reply, which gives the real request path, then the Response signal, which
 * ReadResponse turns into a path. Between drains it polls the bus socket and the cancel
 * descriptor, and every failure becomes an Unavailable result.
 */
#include "platform/portal/file_chooser_portal.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/portal/portal_paths.h"

namespace vexmira::portal {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

struct ConnectionClose {
  void operator()(DBusConnection* c) const {
    // A private connection must be closed before its last reference is dropped, hence close then
    // unref.
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionClose>;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// A DBusError that frees itself.
struct BusError {
  DBusError error;
  // Pairing init and free lets every early return in RunFileChooser release any error text.
  BusError() { dbus_error_init(&error); }
  ~BusError() { dbus_error_free(&error); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  bool Set() const { return dbus_error_is_set(&error) != 0; }
  // Joins the error's name and message; the result is empty when no error was set.
  std::string Text() const { return Set() ? std::string(error.name) + ": " + error.message : std::string(); }
};

ChooserResult Unavailable(std::string problem) {
  ChooserResult r;
  r.outcome = ChooserOutcome::Unavailable;
  r.problem = std::move(problem);
  return r;
}

// --- Writing the request ---

using Filler = std::function<bool(DBusMessageIter*)>;

bool AppendString(DBusMessageIter* it, const std::string& text) {
  const char* p = text.c_str();
  // A basic append takes the address of the value, so the string goes in as a pointer to its char
  // pointer.
  return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p) != 0;
}

// One entry of an a{sv}: the key, and the value as a variant of `signature`.
bool AppendOption(DBusMessageIter* dict, const char* key, const char* signature, const Filler& fill) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  if (!dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)) return false;
  bool ok = dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) != 0 &&
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant) != 0;
  if (ok) {
    ok = fill(&variant);
    // The variant is closed even when fill failed, so the containers stay balanced. ok keeps the
    // first failure.
    ok = dbus_message_iter_close_container(&entry, &variant) != 0 && ok;
  }
  // The entry is likewise closed on every path.
  return dbus_message_iter_close_container(dict, &entry) != 0 && ok;
}

// A filter as a (sa(us)): its name and its globs (kind 0).
bool AppendFilter(DBusMessageIter* it, const ChooserFilter& filter) {
  DBusMessageIter tuple;
  DBusMessageIter patterns;
  if (!dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &tuple)) return false;
  bool ok = AppendString(&tuple, filter.name) &&
            dbus_message_iter_open_container(&tuple, DBUS_TYPE_ARRAY, "(us)", &patterns) != 0;
  if (ok) {
    for (const std::string& glob : filter.globs) {
      DBusMessageIter pattern;
      const dbus_uint32_t kind = 0;
      if (!dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern)) {
        ok = false;
        break;
      }
      ok = dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &kind) != 0 && AppendString(&pattern, glob);
      // Each pattern struct is closed before the loop can stop, and the first failure ends the
      // loop.
      ok = dbus_message_iter_close_container(&patterns, &pattern) != 0 && ok;
      if (!ok) break;
    }
    // The pattern array and the tuple are closed even after a failure, so the caller's iterator
    // stays usable.
    ok = dbus_message_iter_close_container(&tuple, &patterns) != 0 && ok;
  }
  return dbus_message_iter_close_container(it, &tuple) != 0 && ok;
}

MessagePtr ChooserCall(const ChooserRequest& request, const std::string& token) {
  // The arguments are the parent window, the title and the options a{sv}. An empty parentWindow
  // still goes as an empty string. Any failure yields null, which RunFileChooser reports as out of
  // memory.
  MessagePtr call(dbus_message_new_method_call(kPortalName, kPortalPath, kChooserInterface,
                                               request.save ? "SaveFile" : "OpenFile"));
  if (!call) return nullptr;
  DBusMessageIter it;
  dbus_message_iter_init_append(call.get(), &it);
  if (!AppendString(&it, request.parentWindow) || !AppendString(&it, request.title)) return nullptr;
  DBusMessageIter dict;
  if (!dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict)) return nullptr;
  // handle_token becomes the last element of the request path, which lets the caller predict that
  // path before sending. modal is always sent as true.
  bool ok = AppendOption(&dict, "handle_token", "s", [&](DBusMessageIter* v) { return AppendString(v, token); }) &&
            AppendOption(&dict, "modal", "b", [](DBusMessageIter* v) {
              const dbus_bool_t yes = TRUE;
              return dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes) != 0;
            });
  // multiple is sent only with OpenFile, and as false, so one URI is expected back.
  if (ok && !request.save) {
    ok = AppendOption(&dict, "multiple", "b", [](DBusMessageIter* v) {
      const dbus_bool_t no = FALSE;
      return dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &no) != 0;
    });
  }
  if (ok && !request.filters.empty()) {
    ok = AppendOption(&dict, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
      DBusMessageIter list;
      if (!dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list)) return false;
      bool all = true;
      for (const ChooserFilter& f : request.filters) all = all && AppendFilter(&list, f);
      return dbus_message_iter_close_container(v, &list) != 0 && all;
    });
  }
  // An index outside the filter list is dropped rather than sent. For example, currentFilter 3
  // with two filters sends no current_filter.
  if (ok && request.currentFilter && *request.currentFilter < request.filters.size()) {
    ok = AppendOption(&dict, "current_filter", "(sa(us))",
                      [&](DBusMessageIter* v) { return AppendFilter(v, request.filters[*request.currentFilter]); });
  }
  if (ok && !request.currentFolder.empty()) {
    // A byte string ending in NUL, as the portal takes file names.
    ok = AppendOption(&dict, "current_folder", "ay", [&](DBusMessageIter* v) {
      DBusMessageIter bytes;
      if (!dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes)) return false;
      const char* data = request.currentFolder.c_str();
      // The size counts the terminating NUL, so "/tmp" goes as 5 bytes.
      const int size = static_cast<int>(request.currentFolder.size() + 1);
      const bool written = dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, size) != 0;
      return dbus_message_iter_close_container(v, &bytes) != 0 && written;
    });
  }
  // current_name is sent only with SaveFile.
  if (ok && request.save && !request.currentName.empty()) {
    ok = AppendOption(&dict, "current_name", "s",
                      [&](DBusMessageIter* v) { return AppendString(v, request.currentName); });
  }
  // The dict is closed on every path; on failure the partly built message is freed along with
  // call.
  ok = dbus_message_iter_close_container(&it, &dict) != 0 && ok;
  return ok ? std::move(call) : nullptr;
}

// --- Reading the answer ---

// The name of a (sa(us)) filter; empty when it is not one.
std::string FilterName(DBusMessageIter* value) {
  // Anything other than a struct whose first member is a string gives an empty name, which matches
  // no filter.
  if (dbus_message_iter_get_arg_type(value) != DBUS_TYPE_STRUCT) return {};
  DBusMessageIter tuple;
  dbus_message_iter_recurse(value, &tuple);
  if (dbus_message_iter_get_arg_type(&tuple) != DBUS_TYPE_STRING) return {};
  const char* name = nullptr;
  dbus_message_iter_get_basic(&tuple, &name);
  return name != nullptr ? name : "";
}

// The Response signal: (u response, a{sv} results).
ChooserResult ReadResponse(DBusMessage* signal, const ChooserRequest& request) {
  DBusMessageIter it;
  if (!dbus_message_iter_init(signal, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
    return Unavailable("the portal's response has no response code");
  // Code 0 means chosen and 1 means cancelled by the user; any other code ends as Unavailable.
  dbus_uint32_t code = 2;
  dbus_message_iter_get_basic(&it, &code);
  if (code == 1) return ChooserResult{ChooserOutcome::Cancelled, {}, {}, {}};
  if (code != 0) return Unavailable("the portal ended the file chooser (response " + std::to_string(code) + ")");

  std::vector<std::string> uris;
  std::string filterName;
  // Entries without a string key or a variant value are skipped rather than failing the answer. So
  // are unknown keys and a uris value of the wrong type.
  if (dbus_message_iter_next(&it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
    DBusMessageIter dict;
    dbus_message_iter_recurse(&it, &dict);
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
      DBusMessageIter entry;
      dbus_message_iter_recurse(&dict, &entry);
      if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) continue;
      DBusMessageIter value;
      dbus_message_iter_recurse(&entry, &value);
      const std::string name = key != nullptr ? key : "";
      if (name == "uris" && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_ARRAY &&
          dbus_message_iter_get_element_type(&value) == DBUS_TYPE_STRING) {
        DBusMessageIter list;
        dbus_message_iter_recurse(&value, &list);
        for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; dbus_message_iter_next(&list)) {
          const char* uri = nullptr;
          dbus_message_iter_get_basic(&list, &uri);
          if (uri != nullptr) uris.emplace_back(uri);
        }
      } else if (name == "current_filter") {
        filterName = FilterName(&value);
      }
    }
  }
  // Only the first URI is used. One that PathFromFileUri cannot turn into a local path gives
  // Unavailable.
  if (uris.empty()) return Unavailable("the portal's response names no file");
  const std::optional<std::string> path = PathFromFileUri(uris.front());
  if (!path) return Unavailable("the chosen file is not a local file: " + uris.front());
  ChooserResult result{ChooserOutcome::Chosen, *path, {}, {}};
  // The portal's filter is matched back to ours by name alone. The first filter with that name
  // wins, and an empty name leaves chosenFilter empty.
  for (std::size_t i = 0; i < request.filters.size() && !filterName.empty(); ++i) {
    if (request.filters[i].name == filterName) {
      result.chosenFilter = i;
      break;
    }
  }
  return result;
}

// The object path the portal gives the request of `token` from `uniqueName`:
// ":1.42" becomes "1_42".
std::string ExpectedRequestPath(const std::string& uniqueName, const std::string& token) {
  // An empty unique name leaves an empty sender element, so the prediction will not match and only
  // the reply's handle can.
  std::string sender = uniqueName.substr(uniqueName.starts_with(':') ? 1 : 0);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string NewToken() {
  static std::atomic<unsigned> counter{0};
  // The process id plus a process-wide counter keeps tokens distinct between calls and between
  // processes. The atomic lets threads ask at once.
  return "vexmira" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// The answers of a session without a file chooser: no portal at all, or one
// without the FileChooser interface.
bool NoChooser(const BusError& answer) {
  // A missing service, a name without an owner, or a missing interface, method or object counts as
  // no chooser. RunFileChooser then reports Unavailable with no problem text.
  for (const char* name : {DBUS_ERROR_SERVICE_UNKNOWN, DBUS_ERROR_NAME_HAS_NO_OWNER, DBUS_ERROR_UNKNOWN_INTERFACE,
                           DBUS_ERROR_UNKNOWN_METHOD, DBUS_ERROR_UNKNOWN_OBJECT}) {
    if (dbus_error_has_name(&answer.error, name)) return true;
  }
  return false;
}

void WatchResponses(DBusConnection* c, const std::string& path) {
  // Matches only Response signals sent from the portal's well-known name on this one path.
  const std::string rule = "type='signal',sender='" + std::string(kPortalName) + "',interface='" + kRequestInterface +
                           "',member='Response',path='" + path + "'";
  // With a null error, the AddMatch call is sent without waiting for its reply.
  dbus_bus_add_match(c, rule.c_str(), nullptr);  // no reply awaited
}

// Asks the portal to close the request and its dialog; no answer awaited.
void CloseRequest(DBusConnection* c, const std::string& path) {
  MessagePtr close(dbus_message_new_method_call(kPortalName, path.c_str(), kRequestInterface, "Close"));
  if (!close) return;
  // no_reply tells the portal not to answer. The flush sends the call before the caller returns
  // and the connection closes.
  dbus_message_set_no_reply(close.get(), TRUE);
  dbus_connection_send(c, close.get(), nullptr);
  dbus_connection_flush(c);
}

}  // namespace

ChooserResult RunFileChooser(const std::string& busAddress, const ChooserRequest& request, int cancelFd,
                             int replyTimeoutMs) {
  // An empty address means no session bus: Unavailable with no problem text.
  if (busAddress.empty()) return Unavailable({});
  BusError error;
  // A private connection belongs to this call alone, so it can be closed on return without
  // affecting the shared connection.
  ConnectionPtr c(dbus_connection_open_private(busAddress.c_str(), &error.error));
  if (!c) return Unavailable("cannot reach the session bus: " + error.Text());
  // Keeps libdbus from ending the process when the bus drops, so the loop can report it instead.
  dbus_connection_set_exit_on_disconnect(c.get(), FALSE);
  if (!dbus_bus_register(c.get(), &error.error)) return Unavailable("the session bus refused us: " + error.Text());
  const char* unique = dbus_bus_get_unique_name(c.get());
  const std::string token = NewToken();
  // The unique name and the token give the path the portal is expected to use, for example
  // .../request/1_42/<token>.
  const std::string expected = ExpectedRequestPath(unique != nullptr ? unique : "", token);
  // Watched before asking, so a quick answer is not missed.
  WatchResponses(c.get(), expected);

  MessagePtr call = ChooserCall(request, token);
  if (!call) return Unavailable("out of memory");
  dbus_uint32_t serial = 0;
  // The serial picks out the method's reply among incoming messages.
  if (!dbus_connection_send(c.get(), call.get(), &serial)) return Unavailable("out of memory");
  dbus_connection_flush(c.get());

  using Clock = std::chrono::steady_clock;
  // The deadline covers only the wait for the method reply. Once the reply is in, poll waits
  // without limit for the user.
  const auto replyDeadline = Clock::now() + std::chrono::milliseconds(replyTimeoutMs);
  std::string handle;  // the Request object, once the portal has answered the call
  bool replied = false;
  for (;;) {
    // pop_message takes only what is already queued, and MessagePtr drops each message at the end
    // of its iteration.
    while (MessagePtr m{dbus_connection_pop_message(c.get())}) {
      const int type = dbus_message_get_type(m.get());
      // The reply is taken once. An error reply is sorted into no chooser or a real refusal.
      if (!replied && dbus_message_get_reply_serial(m.get()) == serial) {
        if (type == DBUS_MESSAGE_TYPE_ERROR) {
          BusError answer;
          dbus_set_error_from_message(&answer.error, m.get());
          if (NoChooser(answer)) return Unavailable({});
          return Unavailable("the file chooser portal refused: " + answer.Text());
        }
        const char* path = nullptr;
        if (!dbus_message_get_args(m.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID) || path == nullptr)
          return Unavailable("the file chooser portal answered without a request");
        handle = path;
        replied = true;
        // When the portal returns a path other than the predicted one, a second match is added for
        // it, and Responses on either path are accepted.
        if (handle != expected) WatchResponses(c.get(), handle);
      } else if (type == DBUS_MESSAGE_TYPE_SIGNAL &&
                 dbus_message_is_signal(m.get(), kRequestInterface, "Response")) {
        const char* path = dbus_message_get_path(m.get());
        // A Response on the predicted path is accepted even before the reply has been read.
        if (path != nullptr && (path == expected || (replied && path == handle)))
          return ReadResponse(m.get(), request);
      } else if (type == DBUS_MESSAGE_TYPE_SIGNAL &&
                 dbus_message_is_signal(m.get(), DBUS_INTERFACE_LOCAL, "Disconnected")) {
        return Unavailable("the session bus went away");
      }
    }
    // Checked after draining, so a Response already queued is still read when the bus then drops.
    if (!dbus_connection_get_is_connected(c.get())) return Unavailable("the session bus went away");

    int waitMs = -1;
    if (!replied) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(replyDeadline - Clock::now()).count();
      if (left <= 0) {
        // With no reply in time, only the predicted path is known, so that is the one closed.
        CloseRequest(c.get(), expected);
        return Unavailable("the file chooser portal did not answer");
      }
      waitMs = static_cast<int>(left);
    }
    int busFd = -1;
    dbus_connection_get_unix_fd(c.get(), &busFd);
    pollfd fds[2] = {{busFd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    // Without a cancel descriptor only the bus socket is polled. waitMs -1 waits without limit
    // once the reply is in.
    const int ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, waitMs);
    // Hang-up or error on the cancel descriptor also cancels, and cancelling wins over bus traffic
    // from the same poll.
    if (ready > 0 && cancelFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      // The request is closed at the real handle once known, otherwise at the predicted path.
      CloseRequest(c.get(), replied ? handle : expected);
      return ChooserResult{ChooserOutcome::Cancelled, {}, {}, {}};
    }
    // Reads what arrived (without waiting) into the incoming queue.
    if (!dbus_connection_read_write(c.get(), 0)) return Unavailable("the session bus went away");
  }
}

}  // namespace vexmira::portal
