// glibc's CP949, for the page's iconv (page_iconv.cpp): the character of
// every two-byte code, made at build time by web/tools/cp949_table.py.
#pragma once

#include <array>
#include <cstddef>

namespace kcoord::web {

/// Lead bytes 0x81 to 0xFE, trail bytes 0x41 to 0xFE; no other pair is a
/// code, and below 0x80 a byte is its ASCII character.
inline constexpr unsigned kFirstLead = 0x81;
inline constexpr unsigned kLastLead = 0xFE;
inline constexpr unsigned kFirstTrail = 0x41;
inline constexpr unsigned kLastTrail = 0xFE;
inline constexpr std::size_t kTrails = kLastTrail - kFirstTrail + 1;
inline constexpr std::size_t kCp949Codes = (kLastLead - kFirstLead + 1) * kTrails;

/// The character of lead byte L and trail byte T at (L - kFirstLead) *
/// kTrails + (T - kFirstTrail); 0 where the pair is no code.
extern const std::array<char16_t, kCp949Codes> kCp949Table;

}  // namespace kcoord::web
