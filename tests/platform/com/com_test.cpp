/*
 * Tests the COM layer: per-thread CoInitialize counting, creation of registered classes, ComPtr
 * reference counting across copies, moves, As and threads, and task memory. Counter is a
 * RefCounted ICounter whose static s_live counts live instances, so the tests can see that the
 * last Release frees it exactly once. Tests that depend on thread COM state run on a fresh
 * std::thread, which starts uninitialised.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ref_counted.h"
#include "platform/com/task_memory.h"

// Differs from CLSID_Counter only in its second field. The UnknownInterface test passes the class
// id as an interface id to get E_NOINTERFACE.
constexpr IID IID_ICounter{0x1B9A53E1, 0x0001, 0x4C6E, {0x9A, 0x51, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
constexpr CLSID CLSID_Counter{0x1B9A53E1, 0x0002, 0x4C6E, {0x9A, 0x51, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

struct ICounter : IUnknown {
  virtual int Next() = 0;

 protected:
  // Protected and non-virtual, so code may not delete through an ICounter pointer; objects end
  // only through Release.
  ~ICounter() = default;
};
VEXMIRA_DECLARE_IID(ICounter, IID_ICounter);

namespace {

class Counter final : public RefCounted<ICounter> {
 public:
  Counter() { ++s_live; }
  ~Counter() override { --s_live; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Answers only for ICounter and IUnknown, so any other id, such as CLSID_Counter, gets
    // E_NOINTERFACE with the out pointer set to null.
    return QueryInterfaceOf<ICounter, IUnknown>(this, iid, object);
  }
  int Next() override { return ++m_value; }
  // Raised in the constructor and lowered in the destructor; the ComPtr tests assert that it
  // returns to 0.
  static inline int s_live = 0;

 private:
  int m_value = 0;
};

TEST(ComInit, CountsPerThreadAndStaysUsableWhateverTheBalance) {
  std::thread([] {
    EXPECT_FALSE(CoIsThreadInitialized());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeCount(), 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one more than initialised: no underflow
    EXPECT_EQ(CoInitializeCount(), 0);
    // A zero count still leaves the thread initialised, so the next CoInitialize reports S_FALSE
    // rather than S_OK.
    EXPECT_TRUE(CoIsThreadInitialized());
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  }).join();
}

TEST(ComCreate, MakesRegisteredClassesAndRefusesTheRest) {
  // Registered before the worker thread starts and removed at the end, so the registration is seen
  // from the other thread.
  RegisterComClass(CLSID_Counter, MakeClassFactory<Counter>());
  std::thread([] {
    ComPtr<ICounter> counter;
    // Creation on a thread that never called CoInitialize is refused.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                               reinterpret_cast<void**>(counter.ReleaseAndGetAddressOf())),
              CO_E_NOTINITIALIZED);
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                               reinterpret_cast<void**>(counter.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(counter->Next(), 1);
    // A non-null marker, so the check below proves that the failed call cleared the out pointer.
    void* unknown = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(GUID_NULL, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &unknown),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(unknown, nullptr);
    // A non-null outer object asks for aggregation, which this class refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, counter.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown, &unknown),
              CLASS_E_NOAGGREGATION);
    CoUninitialize();
  }).join();
  UnregisterComClass(CLSID_Counter);
}

TEST(ComPtr, ReferencesAreCountedAndTheObjectFreedOnce) {
  ASSERT_EQ(Counter::s_live, 0);
  {
    // Adopt takes over the reference that new gave, so the count is 1. The copy makes 2 and As
    // makes 3, so AddRef returns 4 and Release returns 3.
    auto first = ComPtr<ICounter>::Adopt(new Counter());
    ComPtr<ICounter> copy = first;
    ComPtr<IUnknown> asUnknown;
    EXPECT_EQ(first.As(&asUnknown), S_OK);
    EXPECT_EQ(first->AddRef(), 4u);
    EXPECT_EQ(first->Release(), 3u);
    // Moving leaves copy empty without changing the count. One Counter stays alive until the scope
    // ends and the remaining pointers release.
    ComPtr<ICounter> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Counter::s_live, 1);
  }
  EXPECT_EQ(Counter::s_live, 0);
}

TEST(ComPtr, UnknownInterfaceLeavesAnEmptyResult) {
  auto counter = ComPtr<ICounter>::Adopt(new Counter());
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(counter->QueryInterface(CLSID_Counter, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(counter->QueryInterface(IID_ICounter, nullptr), E_POINTER);
}

TEST(ComPtr, ReferencesTakenOnManyThreadsBalance) {
  auto counter = ComPtr<ICounter>::Adopt(new Counter());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // Each pass copies and drops one reference; 4 threads of 10000 passes each must leave the
      // count at 1.
      for (int i = 0; i < 10000; ++i) ComPtr<ICounter> copy = counter;
    });
  }
  for (auto& thread : threads) thread.join();
  // The count is back at 1 after the threads, so AddRef gives 2; the Release restores 1 for the
  // ComPtr to drop.
  EXPECT_EQ(counter->AddRef(), 2u);
  counter->Release();
}

TEST(TaskMemory, AllocatesAndFrees) {
  void* block = CoTaskMemAlloc(64);
  ASSERT_NE(block, nullptr);
  block = CoTaskMemRealloc(block, 128);
  ASSERT_NE(block, nullptr);
  CoTaskMemFree(block);
  // Freeing null must be accepted.
  CoTaskMemFree(nullptr);
}

}  // namespace
