// What the fast paths of the number texts need from the compiler and the
// machine, and how their gains are measured.
//
// The fast FormatFixed and NumberText multiply into 128 bits. Where the
// compiler has no unsigned __int128, kHasUint128 is false and those calls go
// to the reference (number_text_reference.cpp), which needs none. Nothing
// depends on the byte order. The fast ParseNumber is plain C++ and always on.
//
// Every trick states its gain in wall time where it stands, as
// bench/kcoord_tricks.py measures it against the plain form that its switch
// KCOORD_PLAIN_<NAME> puts in its place; a trick that gains under about 2 %
// on every run is not kept.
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
