/*
 * Gives checked access to the panel's text boxes by array and index, and builds the box names used
 * in the error text. Both FieldText overloads go through one template.
 */
#include "kcoord/conversion/conversion_panel.hpp"

#include <stdexcept>

namespace kcoord::conversion {
namespace {

// `Panel` is deduced with its constness, so a const panel yields a const reference from the same
// body.
template <typename Panel>
auto& TextOf(Panel& panel, PanelField field) {
  std::size_t size = panel.txtLLTM.size();
  if (field.array == PanelField::Array::txtdms) size = panel.txtdms.size();
  if (field.array == PanelField::Array::txtco) size = panel.txtco.size();
  // BoxText does not check the index, so this must come first. The limit depends on the array:
  // index 6 is valid in txtdms but throws for txtco.
  if (field.index < 0 || static_cast<std::size_t>(field.index) >= size) {
    throw std::out_of_range("no panel field " + FieldName(field));
  }
  return BoxText(panel, field);
}

}  // namespace

std::string FieldName(PanelField field) {
  const char* array = "txtLLTM";
  if (field.array == PanelField::Array::txtdms) array = "txtdms";
  if (field.array == PanelField::Array::txtco) array = "txtco";
  return std::string(array) + "(" + std::to_string(field.index) + ")";
}

const std::string& FieldText(const ConversionPanel& panel, PanelField field) { return TextOf(panel, field); }

std::string& FieldText(ConversionPanel& panel, PanelField field) { return TextOf(panel, field); }

}  // namespace kcoord::conversion
