// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The statistics and the marker metrics as the program runs them. This
// file's source is built twice: with the unit's extended format, and with
// the software one in a namespace of its own (marks_soft), so that one
// benchmark run measures both paths.
namespace marks::workload {

// Student and district averages of a full table of marks; gives a checksum.
std::uint64_t statistics();
// The markers for the averages 0.0 to 5.0 in steps of 0.1; gives a checksum.
std::uint64_t markerMetrics();

}  // namespace marks::workload
