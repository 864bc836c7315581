// The values of every field a conversion reads or writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kcoord/conversion/calculator_system.hpp"

namespace kcoord::conversion {

/// The input and output fields of the calculator, named and indexed like the
/// window's controls. Texts are UTF-8 number texts with the platform's
/// decimal separator (see kcoord/numtext/number_text.hpp); box:: names them.
///
///  txtdms   0-5 input lon D, M, S, lat D, M, S (degrees, minutes and
///           seconds of arc, east and north positive); 6-11 the output in
///           that order: whole degrees and minutes, seconds with five decimals
///  txtco    0-2 input X (easting), Y (northing), Z (height), metres; 3-5 the
///           output with four decimals (X and Y empty for a geographic output)
///  txtLLTM  0-1 input lon, lat in decimal degrees (echo of a geographic
///           input); 2-3 output lon, lat in decimal degrees, ten decimals
///  cboEllips 0 input, 1 output: geodesy::kBessel or geodesy::kWgs84
///  cboSystem 0 input, 1 output: geodesy::kGeographic, or 1-6 the rows of
///           GridSystemTable (geodesy::kTmWest ... geodesy::kUtm51)
struct ConversionPanel {
  std::array<std::string, 12> txtdms;
  std::array<std::string, 6> txtco;
  std::array<std::string, 4> txtLLTM;
  std::array<std::int16_t, 2> cboEllips{};
  std::array<std::int16_t, 2> cboSystem{};
};

/// The systems the lists of the input and the output group pick.
inline CalculatorSystem InputSystem(const ConversionPanel& panel) { return {panel.cboEllips[0], panel.cboSystem[0]}; }
inline CalculatorSystem OutputSystem(const ConversionPanel& panel) { return {panel.cboEllips[1], panel.cboSystem[1]}; }

/// Puts `input` and `output` into the lists of the input and the output group.
inline void SelectSystems(ConversionPanel& panel, CalculatorSystem input, CalculatorSystem output) {
  panel.cboEllips = {input.ellipsoid, output.ellipsoid};
  panel.cboSystem = {input.system, output.system};
}

/// Names a text field of the panel: array and index.
struct PanelField {
  enum class Array { txtdms, txtco, txtLLTM };
  Array array;
  int index;

  friend bool operator==(const PanelField&, const PanelField&) = default;
};

/// The boxes by what they hold. Input: what the user types; output: what a
/// conversion writes.
namespace box {
using Array = PanelField::Array;
inline constexpr PanelField kInputLonDegrees{Array::txtdms, 0};
inline constexpr PanelField kInputLonMinutes{Array::txtdms, 1};
inline constexpr PanelField kInputLonSeconds{Array::txtdms, 2};
inline constexpr PanelField kInputLatDegrees{Array::txtdms, 3};
inline constexpr PanelField kInputLatMinutes{Array::txtdms, 4};
inline constexpr PanelField kInputLatSeconds{Array::txtdms, 5};
inline constexpr PanelField kOutputLonDegrees{Array::txtdms, 6};
inline constexpr PanelField kOutputLonMinutes{Array::txtdms, 7};
inline constexpr PanelField kOutputLonSeconds{Array::txtdms, 8};
inline constexpr PanelField kOutputLatDegrees{Array::txtdms, 9};
inline constexpr PanelField kOutputLatMinutes{Array::txtdms, 10};
inline constexpr PanelField kOutputLatSeconds{Array::txtdms, 11};
inline constexpr PanelField kInputX{Array::txtco, 0};
inline constexpr PanelField kInputY{Array::txtco, 1};
inline constexpr PanelField kInputZ{Array::txtco, 2};
inline constexpr PanelField kOutputX{Array::txtco, 3};
inline constexpr PanelField kOutputY{Array::txtco, 4};
inline constexpr PanelField kOutputZ{Array::txtco, 5};
inline constexpr PanelField kInputLon{Array::txtLLTM, 0};  ///< echo of a geographic input
inline constexpr PanelField kInputLat{Array::txtLLTM, 1};
inline constexpr PanelField kOutputLon{Array::txtLLTM, 2};
inline constexpr PanelField kOutputLat{Array::txtLLTM, 3};
}  // namespace box

/// The text of `field`, a box of the panel such as box::kOutputX, without a
/// range check: with a constant field it is a plain array element.
/// FieldText checks the index.
template <typename Panel>
auto& BoxText(Panel& panel, PanelField field) {
  const auto index = static_cast<std::size_t>(field.index);
  switch (field.array) {
    case PanelField::Array::txtdms:
      return panel.txtdms[index];
    case PanelField::Array::txtco:
      return panel.txtco[index];
    case PanelField::Array::txtLLTM:
      break;
  }
  return panel.txtLLTM[index];
}

/// "txtdms(3)", "txtco(0)", ...
std::string FieldName(PanelField field);

/// The text of `field` in `panel`. Throws std::out_of_range for an index
/// outside its array.
const std::string& FieldText(const ConversionPanel& panel, PanelField field);
std::string& FieldText(ConversionPanel& panel, PanelField field);

}  // namespace kcoord::conversion
