#pragma once
// PublishedValue<T>: a value that one side rewrites while other threads
// read it, where a reader must see one whole version, never a mix.
//
// Three slots. A reader pins the slot that is published when it arrives and
// keeps reading that version until it lets go; a writer fills a slot that is
// neither published nor pinned, then publishes it with one atomic store. So
// neither side waits for the other and nothing is allocated after
// construction. (A writer can only find every other slot pinned when two or
// more readers hold old versions at once; it then yields until one lets go.)
//
// Threads: Read from any thread; Write from any thread (writers are
// serialised by a mutex, which readers never touch).

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

template <typename T>
class PublishedValue {
 public:
  // Keeps one version pinned while it lives. Move-only.
  class Pin {
   public:
    Pin(Pin&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)), m_slot(other.m_slot) {}
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    Pin& operator=(Pin&&) = delete;
    ~Pin() {
      if (m_owner) m_owner->m_readers[m_slot].fetch_sub(1, std::memory_order_release);
    }
    const T& operator*() const { return m_owner->m_slots[m_slot]; }
    const T* operator->() const { return &m_owner->m_slots[m_slot]; }

   private:
    friend class PublishedValue;
    Pin(const PublishedValue* owner, std::size_t slot) : m_owner(owner), m_slot(slot) {}
    const PublishedValue* m_owner;
    std::size_t m_slot;
  };

  explicit PublishedValue(const T& initial) { m_slots[0] = initial; }
  PublishedValue(const PublishedValue&) = delete;
  PublishedValue& operator=(const PublishedValue&) = delete;

  // Pins the version published now.
  Pin Read() const {
    for (;;) {
      const std::size_t slot = m_published.load();
      m_readers[slot].fetch_add(1);
      // Still published after the pin is visible: no writer can pick this
      // slot until the pin is dropped.
      if (m_published.load() == slot) return Pin(this, slot);
      m_readers[slot].fetch_sub(1, std::memory_order_release);
    }
  }

  // Calls fill(T&) on a free slot, then publishes it.
  template <typename Fill>
  void Write(Fill&& fill) {
    std::lock_guard lock(m_writer);
    const std::size_t published = m_published.load(std::memory_order_relaxed);
    for (;;) {
      for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (slot == published || m_readers[slot].load() != 0) continue;
        std::forward<Fill>(fill)(m_slots[slot]);
        m_published.store(slot);
        return;
      }
      std::this_thread::yield();
    }
  }

 private:
  static constexpr std::size_t kSlots = 3;
  std::array<T, kSlots> m_slots{};
  std::atomic<std::size_t> m_published{0};
  mutable std::array<std::atomic<unsigned>, kSlots> m_readers{};
  std::mutex m_writer;
};
