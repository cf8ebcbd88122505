// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <type_traits>

namespace marks {

// std::bit_cast, also where the C++ library predates it: the portable build's
// (GCC 10's) has none, and the compiler's builtin, which the library's own
// is made of, does the same.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace marks
