/*
 * Move-only owners that free one graphics object or device context when they go out of scope.
 * UniqueGdiObject takes a deleter functor, DeleteGdiObject or DestroyIconObject, and Reset calls
 * it on the old handle before storing the new one. The destructor and move assignment both go
 * through Reset, so each handle is freed at most once. UniqueDC repeats the same pattern with
 * DeleteDC.
 */
#pragma once
// Owning wrappers for graphics objects and device contexts.

#include <utility>

#include "platform/gfx/device_context.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/icon.h"

// Stateless, so Reset builds a fresh one for each deletion; the result of DeleteObject is ignored.
struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroyIconObject {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};

// Owns one graphics object and deletes it (DeleteObject, or DestroyIcon for
// an icon) once.
template <typename Handle, typename Deleter = DeleteGdiObject>
class UniqueGdiObject {
 public:
  UniqueGdiObject() = default;
  explicit UniqueGdiObject(Handle handle) : m_handle(handle) {}
  // The source is left empty, so its destructor frees nothing.
  UniqueGdiObject(UniqueGdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  UniqueGdiObject& operator=(UniqueGdiObject&& other) noexcept {
    // The object held before the move is deleted first, then this takes the other's handle.
    if (this != &other) Reset(std::exchange(other.m_handle, nullptr));
    return *this;
  }
  UniqueGdiObject(const UniqueGdiObject&) = delete;
  UniqueGdiObject& operator=(const UniqueGdiObject&) = delete;
  ~UniqueGdiObject() { Reset(); }

  Handle Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  // Hands the object to the caller, who then owns it.
  Handle Release() { return std::exchange(m_handle, nullptr); }
  void Reset(Handle handle = nullptr) {
    // A null handle is never passed to the deleter, so resetting an empty owner just stores the
    // new handle.
    if (m_handle) Deleter{}(m_handle);
    m_handle = handle;
  }

 private:
  Handle m_handle = nullptr;
};

using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueRegion = UniqueGdiObject<HRGN>;
using UniqueIcon = UniqueGdiObject<HICON, DestroyIconObject>;

// Owns a memory, screen or surface context and deletes it (DeleteDC) once.
class UniqueDC {
 public:
  UniqueDC() = default;
  explicit UniqueDC(HDC dc) : m_dc(dc) {}
  UniqueDC(UniqueDC&& other) noexcept : m_dc(std::exchange(other.m_dc, nullptr)) {}
  UniqueDC& operator=(UniqueDC&& other) noexcept {
    // As for UniqueGdiObject: the context held before is deleted, and the source is left empty.
    if (this != &other) Reset(std::exchange(other.m_dc, nullptr));
    return *this;
  }
  UniqueDC(const UniqueDC&) = delete;
  UniqueDC& operator=(const UniqueDC&) = delete;
  ~UniqueDC() { Reset(); }

  HDC Get() const { return m_dc; }
  explicit operator bool() const { return m_dc != nullptr; }
  HDC Release() { return std::exchange(m_dc, nullptr); }
  void Reset(HDC dc = nullptr) {
    if (m_dc) DeleteDC(m_dc);
    m_dc = dc;
  }

 private:
  HDC m_dc = nullptr;
};
