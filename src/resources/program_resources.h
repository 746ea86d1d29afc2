#pragma once
// The program's resources: the main window's dialog template, the two
// popup menus, the bitmaps and the program's icon, all built into the
// executable. Nothing is read from disk.

// Registers every resource of the program under its id (resource_ids.h).
// Call once at start-up, before the first window; later calls do nothing.
// Thread-safe.
void RegisterProgramResources();
