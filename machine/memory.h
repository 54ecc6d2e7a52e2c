// Heap requests of the toolkit and the editor. They go through here so that the fall-backs the
// program has for a full memory (a colour-swap press, the mask pointer, the error panels) can be
// reached on a machine that never runs out.
#pragma once

#include <cstddef>

void* farmalloc(std::size_t bytes);
void* farcalloc(std::size_t count, std::size_t bytes);
void* farrealloc(void* block, std::size_t bytes);
void farfree(void* block);

// Test hook: the next `successes` requests succeed and every one after them fails;
// a negative value (the default) makes every request succeed.
void memory_fail_after(int successes);
