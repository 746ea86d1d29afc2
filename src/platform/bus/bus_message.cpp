/*
 * Converts between libdbus messages and the program's BusValue types. Reading walks a message
 * iterator: ReadBody steps over the top-level arguments, and ReadValue takes variants and {sv}
 * dictionaries itself and passes everything else to ReadScalar. Any argument whose type is outside
 * BusValue makes the whole body nullopt. Writing mirrors this through WriteBody, WriteValue,
 * WriteVariant and WriteScalar, and every string goes through BusText first so libdbus only sees
 * valid UTF-8. CallOf and ReplyMessage serve the server; WireMethodCall and CallFromWire turn
 * method calls into marshalled bytes and back.
 */
#include "platform/bus/bus_message.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <limits>

namespace vexmira::bus {

namespace {

// The bus carries only valid UTF-8 (libdbus ends the process on anything
// else): a text that is not, such as a device name in another encoding,
// travels with each bad byte replaced by U+FFFD.
std::string BusText(const std::string& text) {
  // Valid text is returned unchanged; only invalid text is rebuilt byte by byte below.
  if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  std::size_t at = 0;
  while (bytes[at] != 0) {
    const unsigned char lead = bytes[at];
    // The lead byte gives the sequence length: 0xC3 >> 5 is 0x6, so 2; 0xE2 >> 4 is 0xE, so 3;
    // 0xF0 >> 3 is 0x1E, so 4. A continuation byte such as 0x80, or a byte from 0xF8 up, gets 0
    // and is replaced.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool good = length != 0;
    // Each following byte must have the form 10xxxxxx. The terminating NUL fails this test, so a
    // sequence cut short at the end stops the check and is never read past.
    for (std::size_t i = 1; good && i < length; ++i) good = (bytes[at + i] & 0xC0) == 0x80;
    if (good) {
      const std::string piece(reinterpret_cast<const char*>(bytes + at), length);
      // A well-shaped sequence is still checked by libdbus on its own, so a piece it rejects is
      // replaced as well.
      good = dbus_validate_utf8(piece.c_str(), nullptr) != FALSE;
      if (good) {
        out += piece;
        at += length;
        continue;
      }
    }
    // This is U+FFFD in UTF-8. Only one byte is skipped, so the next byte may start a valid
    // sequence: "a\xFFb" becomes "a", U+FFFD, "b".
    out += "\xEF\xBF\xBD";
    ++at;
  }
  return out;
}

// Reads the single value under the iterator without advancing it. Types outside BusScalar give
// nullopt.
std::optional<BusScalar> ReadScalar(DBusMessageIter* it) {
  switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_BOOLEAN: {
      dbus_bool_t value = FALSE;
      dbus_message_iter_get_basic(it, &value);
      return std::optional<BusScalar>(std::in_place, std::in_place_type<bool>, value != FALSE);
    }
    case DBUS_TYPE_INT32: {
      dbus_int32_t value = 0;
      dbus_message_iter_get_basic(it, &value);
      return std::optional<BusScalar>(std::in_place, std::in_place_type<std::int32_t>, value);
    }
    case DBUS_TYPE_UINT32: {
      dbus_uint32_t value = 0;
      dbus_message_iter_get_basic(it, &value);
      return std::optional<BusScalar>(std::in_place, std::in_place_type<std::uint32_t>, value);
    }
    case DBUS_TYPE_STRING: {
      const char* value = nullptr;
      dbus_message_iter_get_basic(it, &value);
      // A null string pointer becomes an empty text.
      return std::optional<BusScalar>(std::in_place, std::in_place_type<std::string>, value != nullptr ? value : "");
    }
    case DBUS_TYPE_ARRAY: {
      // Only arrays of strings are scalars; any other array, including a dictionary, is refused
      // here.
      if (dbus_message_iter_get_element_type(it) != DBUS_TYPE_STRING) return std::nullopt;
      DBusMessageIter element;
      dbus_message_iter_recurse(it, &element);
      std::vector<std::string> texts;
      // The element iterator reports DBUS_TYPE_INVALID after the last element, which ends the
      // loop; an empty array gives an empty list.
      while (dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_STRING) {
        const char* value = nullptr;
        dbus_message_iter_get_basic(&element, &value);
        texts.emplace_back(value != nullptr ? value : "");
        dbus_message_iter_next(&element);
      }
      return std::optional<BusScalar>(std::in_place, std::in_place_type<std::vector<std::string>>, std::move(texts));
    }
    default:
      return std::nullopt;
  }
}

// BusScalar's five types are the first five of BusValue, so each alternative moves into the
// BusValue alternative of the same type.
BusValue Widen(BusScalar scalar) {
  return std::visit([](auto&& v) -> BusValue { return BusValue{std::move(v)}; }, std::move(scalar));
}

// Variants and a{sv} dictionaries are read here, while every other type goes to ReadScalar. A
// variant holding a variant or a dictionary is refused, because its contents must be a scalar.
std::optional<BusValue> ReadValue(DBusMessageIter* it) {
  const int type = dbus_message_iter_get_arg_type(it);
  if (type == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(it, &inner);
    auto scalar = ReadScalar(&inner);
    if (!scalar) return std::nullopt;
    return BusValue{BusVariant{std::move(*scalar)}};
  }
  if (type == DBUS_TYPE_ARRAY && dbus_message_iter_get_element_type(it) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entries;
    dbus_message_iter_recurse(it, &entries);
    BusDictionary dictionary;
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
      DBusMessageIter entry;
      dbus_message_iter_recurse(&entries, &entry);
      // Dictionary keys must be strings; any other key type makes the whole value unreadable.
      if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) return std::nullopt;
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) return std::nullopt;
      DBusMessageIter inner;
      dbus_message_iter_recurse(&entry, &inner);
      auto scalar = ReadScalar(&inner);
      if (!scalar) return std::nullopt;
      // Entries keep their arrival order, and duplicate keys are all kept.
      dictionary.emplace_back(key != nullptr ? key : "", std::move(*scalar));
      dbus_message_iter_next(&entries);
    }
    return BusValue{std::move(dictionary)};
  }
  auto scalar = ReadScalar(it);
  if (!scalar) return std::nullopt;
  return Widen(std::move(*scalar));
}

// Maps the variant index to a signature in BusScalar's order. Index 4, the list of texts, joins
// the two macros into "as".
const char* SignatureOf(const BusScalar& value) {
  switch (value.index()) {
    case 0: return DBUS_TYPE_BOOLEAN_AS_STRING;
    case 1: return DBUS_TYPE_INT32_AS_STRING;
    case 2: return DBUS_TYPE_UINT32_AS_STRING;
    case 3: return DBUS_TYPE_STRING_AS_STRING;
    default: return DBUS_TYPE_ARRAY_AS_STRING DBUS_TYPE_STRING_AS_STRING;
  }
}

bool WriteScalar(DBusMessageIter* it, const BusScalar& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    const dbus_bool_t b = *flag ? TRUE : FALSE;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &b);
  }
  if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
    const dbus_int32_t n = *number;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_INT32, &n);
  }
  if (const std::uint32_t* number = std::get_if<std::uint32_t>(&value)) {
    const dbus_uint32_t n = *number;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_UINT32, &n);
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    // The converted copy must stay alive until the append returns, because `chars` points into it.
    const std::string valid = BusText(*text);
    const char* chars = valid.c_str();
    return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &chars);
  }
  // After the four checks above, the list of texts is the only alternative left.
  const auto& texts = std::get<std::vector<std::string>>(value);
  DBusMessageIter array;
  if (!dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array)) return false;
  for (const std::string& text : texts) {
    const std::string valid = BusText(text);
    const char* chars = valid.c_str();
    if (!dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &chars)) {
      // On failure the open container is abandoned, so the parent iterator is not left inside it.
      dbus_message_iter_abandon_container(it, &array);
      return false;
    }
  }
  return dbus_message_iter_close_container(it, &array);
}

bool WriteVariant(DBusMessageIter* it, const BusScalar& value) {
  DBusMessageIter variant;
  // The variant's contained signature must match what WriteScalar then appends, and SignatureOf
  // supplies it from the same value.
  if (!dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, SignatureOf(value), &variant)) return false;
  if (!WriteScalar(&variant, value)) {
    dbus_message_iter_abandon_container(it, &variant);
    return false;
  }
  return dbus_message_iter_close_container(it, &variant);
}

bool WriteValue(DBusMessageIter* it, const BusValue& value) {
  if (const BusVariant* variant = std::get_if<BusVariant>(&value)) return WriteVariant(it, variant->value);
  if (const BusDictionary* dictionary = std::get_if<BusDictionary>(&value)) {
    DBusMessageIter array;
    // Each dictionary is sent as a{sv}, with every entry wrapped in a variant whatever its scalar
    // type.
    if (!dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "{sv}", &array)) return false;
    for (const auto& [key, entryValue] : *dictionary) {
      DBusMessageIter entry;
      const std::string validKey = BusText(key);
      const char* chars = validKey.c_str();
      const bool written = dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
                           dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &chars) &&
                           WriteVariant(&entry, entryValue) && dbus_message_iter_close_container(&array, &entry);
      if (!written) {
        dbus_message_iter_abandon_container(it, &array);
        return false;
      }
    }
    return dbus_message_iter_close_container(it, &array);
  }
  // Only the five scalar alternatives reach this point. The empty-BusScalar branch exists only so
  // the visitor compiles for BusVariant and BusDictionary, which were handled above.
  BusScalar scalar = std::visit(
      [](const auto& v) -> BusScalar {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, BusVariant> || std::is_same_v<T, BusDictionary>) {
          return BusScalar{};
        } else {
          return BusScalar{v};
        }
      },
      value);
  return WriteScalar(it, scalar);
}

std::string TextOr(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void MessageRelease::operator()(DBusMessage* message) const {
  if (message != nullptr) dbus_message_unref(message);
}

std::optional<std::vector<BusValue>> ReadBody(DBusMessage* message) {
  std::vector<BusValue> values;
  DBusMessageIter it;
  // An empty body makes the iterator init return false. That gives an empty list, not nullopt.
  if (!dbus_message_iter_init(message, &it)) return values;  // an empty body
  while (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_INVALID) {
    auto value = ReadValue(&it);
    // One unreadable argument discards the whole body, so no partial argument list is ever
    // returned.
    if (!value) return std::nullopt;
    values.push_back(std::move(*value));
    dbus_message_iter_next(&it);
  }
  return values;
}

bool WriteBody(DBusMessage* message, const std::vector<BusValue>& values) {
  DBusMessageIter it;
  dbus_message_iter_init_append(message, &it);
  for (const BusValue& value : values) {
    if (!WriteValue(&it, value)) return false;
  }
  return true;
}

BusCall CallOf(DBusMessage* message) {
  BusCall call;
  call.path = TextOr(dbus_message_get_path(message));
  call.interface = TextOr(dbus_message_get_interface(message));
  call.member = TextOr(dbus_message_get_member(message));
  call.signature = TextOr(dbus_message_get_signature(message));
  call.sender = TextOr(dbus_message_get_sender(message));
  auto body = ReadBody(message);
  // On an unreadable body, `arguments` stays empty and the flag is cleared. The header fields and
  // the signature are still filled in, so the handler can still answer.
  if (body) {
    call.arguments = std::move(*body);
  } else {
    call.argumentsReadable = false;
  }
  return call;
}

MessagePtr ReplyMessage(DBusMessage* call, const BusReply& reply) {
  if (reply.IsError()) {
    // dbus_message_new_error needs a valid error name, so an empty or malformed name is sent as
    // kErrorFailed. The text goes through BusText.
    const bool named = dbus_validate_error_name(reply.errorName.c_str(), nullptr) != FALSE;
    return MessagePtr(dbus_message_new_error(call, named ? reply.errorName.c_str() : kErrorFailed,
                                             BusText(reply.errorText).c_str()));
  }
  MessagePtr answer(dbus_message_new_method_return(call));
  // If the values cannot be written, the partial reply is dropped and null is returned.
  if (answer && !WriteBody(answer.get(), reply.values)) answer.reset();
  return answer;
}

std::vector<std::uint8_t> WireMethodCall(const std::string& path, const std::string& interface,
                                         const std::string& member, const std::vector<BusValue>& arguments) {
  // The call has no destination, and an empty interface is left unset.
  MessagePtr message(dbus_message_new_method_call(nullptr, path.c_str(),
                                                  interface.empty() ? nullptr : interface.c_str(), member.c_str()));
  if (!message || !WriteBody(message.get(), arguments)) return {};
  // The wire format does not allow a serial of zero, so 1 is set before marshalling.
  dbus_message_set_serial(message.get(), 1);
  char* bytes = nullptr;
  int length = 0;
  // Any failure, here or in building the body, gives an empty vector.
  if (!dbus_message_marshal(message.get(), &bytes, &length)) return {};
  std::vector<std::uint8_t> wire(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
  // The marshalled buffer belongs to libdbus, so it is copied and then freed with dbus_free.
  dbus_free(bytes);
  return wire;
}

std::optional<BusCall> CallFromWire(const std::uint8_t* bytes, std::size_t size) {
  // libdbus takes lengths as int, so a larger buffer is refused before the cast.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  // The header says how long the message is; a buffer that disagrees is refused.
  const int needed = dbus_message_demarshal_bytes_needed(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
  // The answer is 0 when the header is incomplete and negative when it is invalid. A 20-byte
  // buffer whose header declares 100 bytes is refused, and so are trailing bytes.
  if (needed <= 0 || static_cast<std::size_t>(needed) != size) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  MessagePtr message(dbus_message_demarshal(reinterpret_cast<const char*>(bytes), static_cast<int>(size), &error));
  // Only the null result is used; the error details are discarded.
  dbus_error_free(&error);
  // Replies, errors and signals parse fine but are refused here.
  if (!message || dbus_message_get_type(message.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL) return std::nullopt;
  return CallOf(message.get());
}

}  // namespace vexmira::bus
