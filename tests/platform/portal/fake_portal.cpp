#include "fake_portal.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace {

// Gives an empty string when the current argument is not a string, so a message of an unexpected
// shape yields "" rather than a misread value; the iterator is left where it was.
std::string StringOf(DBusMessageIter* it) {
  if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRING) return {};
  const char* s = nullptr;
  dbus_message_iter_get_basic(it, &s);
  return s != nullptr ? s : "";
}

// A (sa(us)) filter: its name and globs.
std::pair<std::string, std::vector<std::string>> FilterOf(DBusMessageIter* value) {
  // Recurses into the struct: first the name, then the a(us) array whose entries are a kind number
  // and a pattern string; a filter with two globs gives {name, {glob1, glob2}}.
  std::pair<std::string, std::vector<std::string>> filter;
  DBusMessageIter tuple;
  dbus_message_iter_recurse(value, &tuple);
  filter.first = StringOf(&tuple);
  dbus_message_iter_next(&tuple);
  DBusMessageIter list;
  dbus_message_iter_recurse(&tuple, &list);
  // The loop stops at the first element that is not a struct, so an empty glob list leaves
  // filter.second empty.
  for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list)) {
    DBusMessageIter pattern;
    dbus_message_iter_recurse(&list, &pattern);
    dbus_message_iter_next(&pattern);  // the kind: globs only here
    filter.second.push_back(StringOf(&pattern));
  }
  return filter;
}

// Expects the iterator already inside the variant; dbus_bool_t is a 32-bit value, so any nonzero
// value reads as true.
bool BoolOf(DBusMessageIter* value) {
  dbus_bool_t b = FALSE;
  dbus_message_iter_get_basic(value, &b);
  return b != 0;
}

// Decodes the (parent window, title, options a{sv}) arguments. Unknown option keys are skipped,
// and modal and multiple stay unset unless sent, so tests can tell an absent option from false.
// The handle_token goes out through token rather than into the Call because Serve builds the
// request path from it.
FakePortal::Call ReadCall(DBusMessage* m, std::string* token) {
  FakePortal::Call call;
  call.method = dbus_message_get_member(m);
  DBusMessageIter it;
  dbus_message_iter_init(m, &it);
  call.parent = StringOf(&it);
  dbus_message_iter_next(&it);
  call.title = StringOf(&it);
  dbus_message_iter_next(&it);
  DBusMessageIter dict;
  // Each dict entry is a key string followed by a variant; value recurses into the variant so the
  // branches below read the inner value directly.
  dbus_message_iter_recurse(&it, &dict);
  for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&dict, &entry);
    const std::string key = StringOf(&entry);
    dbus_message_iter_next(&entry);
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (key == "handle_token") {
      *token = StringOf(&value);
    } else if (key == "modal") {
      call.modal = BoolOf(&value);
    } else if (key == "multiple") {
      call.multiple = BoolOf(&value);
    } else if (key == "current_name") {
      call.currentName = StringOf(&value);
    } else if (key == "current_filter") {
      // current_filter is a single (sa(us)) tuple; only its name is recorded.
      call.currentFilter = FilterOf(&value).first;
    } else if (key == "filters") {
      DBusMessageIter list;
      dbus_message_iter_recurse(&value, &list);
      for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list))
        call.filters.push_back(FilterOf(&list));
    } else if (key == "current_folder") {
      // A folder of "/tmp" arrives as five bytes and is stored as four characters; a missing
      // terminator is stored as a marker string, so a test comparing the folder fails visibly.
      DBusMessageIter bytes;
      dbus_message_iter_recurse(&value, &bytes);
      const char* data = nullptr;
      int size = 0;
      dbus_message_iter_get_fixed_array(&bytes, &data, &size);
      // Sent with its terminating NUL, as the portal wants it.
      if (size > 0 && data[size - 1] == '\0') call.currentFolder.assign(data, static_cast<std::size_t>(size - 1));
      else call.currentFolder = "(not NUL-terminated)";
    }
  }
  return call;
}

// Appends one {sv} entry to an open a{sv} dictionary: the key, then a variant of the given
// signature whose contents fill writes from context. Captureless lambdas convert to the function
// pointer, which is why the data travels through context. The containers are closed innermost
// first.
void AppendVariantString(DBusMessageIter* dict, const char* key, const char* signature,
                         void (*fill)(DBusMessageIter*, const void*), const void* context) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  fill(&variant, context);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

}  // namespace

// If any step fails (opening the connection, registering on the bus, owning the name without
// queueing behind another owner, or creating the stop pipe), the error is freed, serving_ stays
// false and no thread starts; tests check Serving() first.
FakePortal::FakePortal(const std::string& busAddress, Answer answer) : answer_(std::move(answer)) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(busAddress.c_str(), &error);
  if (connection_ == nullptr || !dbus_bus_register(connection_, &error) ||
      dbus_bus_request_name(connection_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
          DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER ||
      ::pipe(stop_) != 0) {
    dbus_error_free(&error);
    return;
  }
  serving_ = true;
  thread_ = std::thread([this] { Serve(); });
}

// One byte written to the pipe wakes Serve's poll, which then returns; only after the join are the
// descriptors and the connection closed.
FakePortal::~FakePortal() {
  if (thread_.joinable()) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_[1], &c, 1);
    thread_.join();
  }
  for (int fd : stop_)
    if (fd >= 0) ::close(fd);
  if (connection_ != nullptr) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
}

// Returns a copy taken under the lock, so the caller can inspect it while the serving thread
// appends.
std::vector<FakePortal::Call> FakePortal::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FakePortal::Closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

// Polls every 10 ms for up to two seconds; true as soon as any Close has been recorded.
bool FakePortal::WaitForClose() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Closed().empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Each pass first drains every queued message, then blocks in poll on both the bus descriptor and
// the stop pipe. A byte on the pipe ends the thread; otherwise dbus_connection_read_write with a
// zero timeout reads what arrived, and a false result, meaning the connection is gone, also ends
// it.
void FakePortal::Serve() {
  int fd = -1;
  dbus_connection_get_unix_fd(connection_, &fd);
  for (;;) {
    while (DBusMessage* m = dbus_connection_pop_message(connection_)) {
      if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile") ||
          dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile")) {
        std::string token;
        Call call = ReadCall(m, &token);
        // A unique name such as ":1.42" becomes "1_42", giving a request path of
        // .../request/1_42/<token>.
        std::string sender = dbus_message_get_sender(m) + 1;  // without the ':'
        for (char& c : sender)
          if (c == '.') c = '_';
        call.requestPath = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        {
          std::lock_guard lock(mutex_);
          // Recorded before the reply is sent, so a caller holding its reply already sees the call
          // in Calls().
          calls_.push_back(call);
        }
        DBusMessage* reply = dbus_message_new_method_return(m);
        const char* path = call.requestPath.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
        dbus_connection_send(connection_, reply, nullptr);
        dbus_message_unref(reply);
        // The signal is addressed to the caller's unique name; its body is the response code
        // followed by an a{sv} of results, with uris and current_filter added only when the answer
        // has them.
        if (!answer_.silent) {
          DBusMessage* signal = dbus_message_new_signal(path, "org.freedesktop.portal.Request", "Response");
          dbus_message_set_destination(signal, dbus_message_get_sender(m));
          DBusMessageIter it;
          dbus_message_iter_init_append(signal, &it);
          dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &answer_.response);
          DBusMessageIter dict;
          dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
          if (!answer_.uris.empty()) {
            AppendVariantString(&dict, "uris", "as", [](DBusMessageIter* v, const void* context) {
              DBusMessageIter list;
              dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "s", &list);
              for (const std::string& uri : *static_cast<const std::vector<std::string>*>(context)) {
                const char* s = uri.c_str();
                dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &s);
              }
              dbus_message_iter_close_container(v, &list);
            }, &answer_.uris);
          }
          if (!answer_.currentFilter.empty()) {
            // The filter goes out with an empty glob list; only its name is carried.
            AppendVariantString(&dict, "current_filter", "(sa(us))", [](DBusMessageIter* v, const void* context) {
              DBusMessageIter tuple;
              DBusMessageIter list;
              const char* name = static_cast<const std::string*>(context)->c_str();
              dbus_message_iter_open_container(v, DBUS_TYPE_STRUCT, nullptr, &tuple);
              dbus_message_iter_append_basic(&tuple, DBUS_TYPE_STRING, &name);
              dbus_message_iter_open_container(&tuple, DBUS_TYPE_ARRAY, "(us)", &list);
              dbus_message_iter_close_container(&tuple, &list);
              dbus_message_iter_close_container(v, &tuple);
            }, &answer_.currentFilter);
          }
          dbus_message_iter_close_container(&it, &dict);
          dbus_connection_send(connection_, signal, nullptr);
          dbus_message_unref(signal);
        }
        // Flushes so that the reply and the signal leave before the thread blocks in poll.
        dbus_connection_flush(connection_);
      } else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
        std::lock_guard lock(mutex_);
        // Only the path of the closed Request is recorded.
        closed_.emplace_back(dbus_message_get_path(m));
      }
      // Every popped message is released once, whatever its kind; any other method gets no reply.
      dbus_message_unref(m);
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    if (!dbus_connection_read_write(connection_, 0)) return;
  }
}
