#pragma once
// The task allocator: memory that one side allocates and the other frees,
// such as the page lists of property pages and media type format blocks.

#include <cstddef>

void* CoTaskMemAlloc(std::size_t size);
void* CoTaskMemRealloc(void* block, std::size_t size);
// Frees a block from CoTaskMemAlloc; null is ignored.
void CoTaskMemFree(void* block);
