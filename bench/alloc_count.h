#pragma once
// Counts the heap allocations of a benchmark program: g_allocs grows by one
// for every plain `new`. Replaces the global operator new and delete, so it
// is included by exactly one source of each program (every benchmark program
// is one source).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocs{0};
}  // namespace

// Kept out of line: inlined, the compiler would pair each delete with its
// malloc and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
