#pragma once
#include <cstdint>

// Counts heap allocations made by the benchmark program (global operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per frame.
namespace Bench {

std::uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace Bench
