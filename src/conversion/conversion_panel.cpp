#include "kcoord/conversion/conversion_panel.hpp"

#include <stdexcept>

namespace conversion {
namespace {

template <typename Panel>
auto& TextOf(Panel& panel, PanelField field) {
  const auto at = [&](auto& array) -> auto& {
    if (field.index < 0 || static_cast<std::size_t>(field.index) >= array.size()) {
      throw std::out_of_range("no panel field " + FieldName(field));
    }
    return array[static_cast<std::size_t>(field.index)];
  };
  switch (field.array) {
    case PanelField::Array::txtdms:
      return at(panel.txtdms);
    case PanelField::Array::txtco:
      return at(panel.txtco);
    case PanelField::Array::txtLLTM:
      break;
  }
  return at(panel.txtLLTM);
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

}  // namespace conversion
