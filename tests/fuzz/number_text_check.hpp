// The check of the number-text fuzzer, also run on every corpus file by the
// ordinary test suite: one input of bytes, one property of the number texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kcoord::numtext::fuzz {

/// Interprets `data` as one case and checks it; throws std::logic_error,
/// saying what differed for which input, when a property does not hold.
///
/// The first byte chooses what is checked and the separator (from a list of
/// separators of every length the fast paths treat apart), the rest is the
/// input:
///  - ParseNumber of the text: the dispatch reads what the reference reads,
///    and with "." what strtod reads (a number it takes whole, an infinity
///    with ERANGE for kOutOfRange).
///  - FormatFixed of 8 bytes as a double, to the next byte's count of
///    decimals: the dispatch writes the reference's text, and with "." below
///    1e60 libdouble-conversion's ToFixed (halves away from zero on the exact
///    value, the same rule; its minus of a zero dropped).
///  - NumberText of 8 bytes as a double: the reference's text and
///    double-conversion's ToPrecision to 15 digits in the same form.
///  - SplitDms of 8 bytes as a finite double: minutes 0 to 59, seconds text
///    as FormatFixed writes the seconds and never reading as 60 or more, a
///    whole number of degrees, and the parts add up to the angle.
void CheckNumberTexts(const std::uint8_t* data, std::size_t size);

}  // namespace kcoord::numtext::fuzz
