// What the fast paths of the number texts need from the compiler and the
// machine, and how their gains are measured.
//
// The fast FormatFixed and NumberText multiply into 128 bits. Where the
// compiler has no unsigned __int128, kHasUint128 is false and those calls go
// to the reference (number_text_reference.cpp), which needs none. Nothing
// depends on the byte order. The fast ParseNumber is plain C++ and always on.
//
// Every trick of the fast paths names its gain: the instructions per row it
// saves on the command, counted by callgrind with the trick and with the
// plain code in its place, on 200 000 random rows of each of
//   grid run: x,y with 4 decimals (x 150000 to 250000, y 400000 to 500000),
//     kcoord --from bessel:tm-central --to wgs84:utm52 --jobs 1 grid.csv -o out.csv
//   geographic run: lon,lat with 9 decimals (lon 125 to 130, lat 34 to 38),
//     kcoord --from bessel:geo --to wgs84:utm52 --jobs 1 geo.csv -o out.csv
// as `valgrind --tool=callgrind kcoord ...` and its "Collected" count. A row
// costs about 7 300 instructions on the grid run and 6 400 on the geographic
// one; a trick that saves less than about 2 % on both is not kept.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kcoord::numtext::fast {

// The bits of a double. std::bit_cast is missing from libc++ before 14
// (emscripten's), which has the builtin it is made of.
constexpr std::uint64_t DoubleBits(double value) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<std::uint64_t>(value);
#else
  return __builtin_bit_cast(std::uint64_t, value);
#endif
}

#if defined(__SIZEOF_INT128__)
__extension__ using Uint128 = unsigned __int128;
inline constexpr bool kHasUint128 = true;
#else
inline constexpr bool kHasUint128 = false;
#endif

// Inlined even where the compiler would call: a copy of a size it can see
// is a few moves, a call of memcpy is not. Plain `inline` where the
// attribute is unknown.
#if defined(__has_cpp_attribute) && __has_cpp_attribute(gnu::always_inline)
#define KCOORD_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define KCOORD_ALWAYS_INLINE inline
#endif

// The same for a lambda, after its parameters: without it the dispatch
// calls the lambdas that take a fast path's parts, and FormatFixed's string
// form took 15.2 rather than 12.1 ns a text of metres.
#if defined(__GNUC__)
#define KCOORD_INLINED_LAMBDA __attribute__((always_inline))
#else
#define KCOORD_INLINED_LAMBDA
#endif

/// A double's bits: a sign, 11 bits of biased exponent and the 52 bits of
/// the mantissa after its leading 1. A normal double is
/// Mantissa(bits) * 2^(BiasedExponent(bits) - kLastBitBias).
inline constexpr int kStoredMantissaBits = 52;
inline constexpr int kLastBitBias = 1023 + kStoredMantissaBits;
inline constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << kStoredMantissaBits;

inline int BiasedExponent(std::uint64_t bits) { return static_cast<int>((bits >> kStoredMantissaBits) & 0x7FF); }
inline std::uint64_t Mantissa(std::uint64_t bits) { return (bits & (kLeadingBit - 1)) | kLeadingBit; }

/// The longest separator that the fast paths put into their texts; a longer
/// one takes the reference.
inline constexpr std::size_t kMaxInlineSeparatorBytes = 16;

}  // namespace kcoord::numtext::fast
