#pragma once
// Helpers the window layer's own files share. Not for the system's code.

#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/windows/thread_state.h"
#include "platform/ui/windows/window_object.h"

namespace vexmira::ui {

inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

// The window behind a handle if it belongs to the calling thread; otherwise
// null with the reason in GetLastError.
Window* Own(HWND handle);
// The window behind a handle, whichever thread owns it (read-only use only).
Window* Any(HWND handle);

HWND RootOf(const Window& window);
// Visible itself and all its ancestors.
bool ShownOnScreen(const Window& window);
bool EnabledWithAncestors(const Window& window);
// The window's top-left corner and its client area's in screen coordinates.
POINT WindowOriginOnScreen(const Window& window);
POINT ClientOriginOnScreen(const Window& window);
// The window's top-left corner / its client area's in its top-level window's surface.
POINT WindowOriginInRoot(const Window& window);
POINT ClientOriginInRoot(const Window& window);
SIZE WindowSize(const Window& window);

// Pixels of the window that can show: its rectangle cut by its ancestors'
// client areas, shapes, siblings above (WS_CLIPSIBLINGS) and, with
// `clipChildren`, its children. Coordinates are the window's own (client
// ones when `client`).
PixelRegion VisibleRegion(const Window& window, bool client, bool clipChildren);

// Invalidation in client coordinates; children follow unless the window
// clips them.
void InvalidateClientArea(Window& window, const PixelRegion& area, bool erase, bool allChildren);
void InvalidateWholeWindow(Window& window, bool erase);
// Exposes the part of `parent`'s client area (parent client coordinates)
// that a child uncovered.
void ExposeParentArea(HWND parent, const RECT& area);

// Top-level surfaces.
void EnsureStore(Window& window);
void ResizeStore(Window& window);
void MarkDirty(Window& root, const RECT& windowArea);
void PresentDirty(Window& root);
void PresentAllDirty();
void UpdateShapeOnPresenter(Window& root);

// What the desktop shows of a top-level window besides its pixels (nothing
// happens for children or windows without a presenter surface).
// Task bars list unowned windows and WS_EX_APPWINDOW ones, never
// WS_EX_TOOLWINDOW ones without WS_EX_APPWINDOW.
bool WantsTaskbarEntry(const Window& window);
// The big icon (or the class's) and the small one go to the presenter.
void PublishIcons(Window& window);
void PublishTaskbarEntry(Window& window);
// Tells the presenter the window's `minimized`; a minimised window is shown
// (as a task-bar entry).
void PublishMinimized(Window& window);
// The desktop minimised or restored the surface by itself: its window gets
// WM_SYSCOMMAND SC_MINIMIZE or SC_RESTORE, unless it is in that state already.
void DesktopChangedMinimized(display::SurfaceId surface, bool minimized);

// Termination signals (termination_signals.h) for the message loop: the
// descriptor to include in the calling thread's wait (-1 for none), posting
// the message of a signal that came, and noting that the message reached
// its window.
int TerminationSignalFd();
void PostPendingTerminationSignal();
void NoteDispatched(const MSG& message);

// Retrieval helpers.
bool FindWindowToPaint(HWND filter, HWND& out);
void RunCrossThreadSends();
void PumpPresenterEvents();
bool TranslateNextInput(MSG& out);
// The character typed by a key-down message made from input, once.
bool TakeTypedCharacter(const MSG& key, char32_t& character);

LRESULT SendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
void ForEachDescendant(Window& window, void (*fn)(Window&, void*), void* context);
std::vector<HWND> ThreadTopLevels();

// The move of a top-level window by the pointer (caption drag).
void RunMoveLoop(HWND window);
// Runs the creation hook of this thread (see dialog_functions.h) for a new window.
void RunCreationHook(HWND window);
// Drops focus, capture and tracking that point into a window about to go.
void ForgetInputFor(HWND window);

}  // namespace vexmira::ui
