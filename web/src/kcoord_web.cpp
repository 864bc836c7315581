// The calculator for a web page, bound to JavaScript with embind: the
// window's design and its panel conversion (conversion::cmdtrans_Click),
// one point by the command line's names, and the command's conversion of a
// CSV input (cli::ConvertInput). Values only pass between JavaScript and the
// layers here; every rule and text is the layers' own.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/cli/convert_input.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/columns.hpp"
#include "kcoord/conversion/conversion_panel.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/text_buffer.hpp"
#include "kcoord/csv/text_encoding.hpp"
#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/ui/captions.hpp"
#include "kcoord/ui/failure_message.hpp"
#include "kcoord/ui/form_layout.hpp"

namespace kcoord::web {
namespace {

using emscripten::val;

// A call the JavaScript face turns into a thrown error: {refused: message}.
val Refused(std::string_view message) {
  val refused = val::object();
  refused.set("refused", std::string(message));
  return refused;
}

val Strings(std::span<const std::string_view> texts) {
  val array = val::array();
  for (std::string_view text : texts) array.call<void>("push", std::string(text));
  return array;
}

val Rect(const ui::TwipsRect& rect) {
  val object = val::object();
  object.set("left", rect.left);
  object.set("top", rect.top);
  object.set("width", rect.width);
  object.set("height", rect.height);
  return object;
}

std::string_view KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::kFrame:
      return "frame";
    case ui::ControlKind::kLabel:
      return "label";
    case ui::ControlKind::kTextBox:
      return "textBox";
    case ui::ControlKind::kList:
      return "list";
    case ui::ControlKind::kButton:
      break;
  }
  return "button";
}

std::string ContainerName(ui::Container container) {
  if (container == ui::Container::kWindow) return "window";
  return std::string(ui::FrameOf(container).name);
}

// The window as designed: its title, client area, every control in
// creation order (a later one drawn over an earlier one), the Tab order,
// the boxes never enabled and the selections it opens with. Rectangles are
// twips, relative to the control's container.
val Design() {
  val controls = val::array();
  for (const ui::ControlDesign& design : ui::FormControls()) {
    val control = val::object();
    control.set("name", std::string(design.name));
    control.set("kind", std::string(KindName(design.kind)));
    control.set("container", ContainerName(design.container));
    control.set("caption", std::string(design.caption));
    control.set("rect", Rect(design.rect));
    control.set("entries", Strings(design.entries));
    control.set("accessibleName", ui::AccessibleName(design));
    controls.call<void>("push", control);
  }
  val design = val::object();
  design.set("title", std::string(ui::kWindowCaption) + std::string(ui::kCredit));
  design.set("clientArea", Rect(ui::kClientArea));
  design.set("controls", controls);
  design.set("focusOrder", Strings(ui::FocusOrder()));
  design.set("echoBoxes", Strings(ui::EchoBoxes()));
  design.set("startEllipsoid", ui::kStartEllipsoid);
  design.set("startSystem", ui::kStartSystem);
  return design;
}

// The enabling rule for the input system `input_system`.
val InputMode(int input_system) {
  const ui::InputMode mode = ui::InputModeOf(input_system);
  val object = val::object();
  object.set("enabled", Strings(mode.enabled));
  object.set("disabled", Strings(mode.disabled));
  object.set("focus", std::string(mode.focus));
  return object;
}

// The panel's text arrays by the window's names.
template <typename Panel, typename Visit>
void ForEachTextArray(Panel& panel, Visit visit) {
  visit("txtdms", std::span(panel.txtdms));
  visit("txtco", std::span(panel.txtco));
  visit("txtLLTM", std::span(panel.txtLLTM));
}

// {txtdms: [...], txtco: [...], txtLLTM: [...], cboEllips: [in, out], cboSystem: [in, out]}
val PanelObject(const conversion::ConversionPanel& panel) {
  val object = val::object();
  ForEachTextArray(panel, [&object](const char* name, std::span<const std::string> texts) {
    val array = val::array();
    for (const std::string& text : texts) array.call<void>("push", text);
    object.set(name, array);
  });
  for (const auto& [name, lists] : {std::pair{"cboEllips", panel.cboEllips}, std::pair{"cboSystem", panel.cboSystem}}) {
    val array = val::array();
    for (const std::int16_t index : lists) array.call<void>("push", static_cast<int>(index));
    object.set(name, array);
  }
  return object;
}

conversion::ConversionPanel PanelOf(const val& object) {
  conversion::ConversionPanel panel;
  ForEachTextArray(panel, [&object](const char* name, std::span<std::string> texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = object[name][i].as<std::string>();
  });
  for (std::size_t i = 0; i < 2; ++i) {
    panel.cboEllips[i] = static_cast<std::int16_t>(object["cboEllips"][i].as<int>());
    panel.cboSystem[i] = static_cast<std::int16_t>(object["cboSystem"][i].as<int>());
  }
  return panel;
}

// The engine's messages hold a conversion half-way: each comes with the
// boxes as they stand at that moment, which the window shows under it.
class PanelMessages final : public geodesy::MessageSink {
 public:
  explicit PanelMessages(const conversion::ConversionPanel& panel) : panel_(panel) {}

  void Show(std::string_view message) override {
    val shown = val::object();
    shown.set("text", std::string(message));
    shown.set("panel", PanelObject(panel_));
    messages_.call<void>("push", shown);
  }

  const val& messages() const { return messages_; }

 private:
  const conversion::ConversionPanel& panel_;
  val messages_ = val::array();
};

// 변환: the window's conversion of the boxes of `panel_object` with the
// decimal separator of the user's locale. Gives the boxes after it, the
// engine's messages, and the failure that stopped it, if any: the message
// the window's error box shows and the box that then takes the focus.
val Transform(const val& panel_object, const std::string& decimal_separator) {
  conversion::ConversionPanel panel = PanelOf(panel_object);
  PanelMessages messages(panel);
  const std::optional<conversion::ConversionFailure> failure =
      conversion::cmdtrans_Click(panel, {decimal_separator, messages});
  val result = val::object();
  result.set("panel", PanelObject(panel));
  result.set("messages", messages.messages());
  result.set("failure", val::null());
  if (failure) {
    val reported = val::object();
    reported.set("message", ui::FailureMessage(*failure));
    reported.set("field", failure->field ? val(conversion::FieldName(*failure->field)) : val::null());
    result.set("failure", reported);
  }
  return result;
}

// The command line's names of the calculator's systems, in the order of the
// window's lists: every system on Bessel, then on WGS84.
val SystemNames() {
  val names = val::array();
  for (std::size_t ellipsoid = 0; ellipsoid < conversion::kEllipsoidNames.size(); ++ellipsoid) {
    for (std::size_t system = 0; system < conversion::kSystemNames.size(); ++system) {
      names.call<void>("push", conversion::CalculatorSystemName(
                                   {static_cast<std::int16_t>(ellipsoid), static_cast<std::int16_t>(system)}));
    }
  }
  return names;
}

// One point as a row of a file: `values` maps input column names (x, y, z;
// lon, lat; lon_d ... lat_s) to cell texts. Gives every output column's
// text by name and the row's error cell.
val ConvertPoint(const std::string& from, const std::string& to, const val& values) {
  try {
    const Converter converter(from, to);
    const std::vector<std::string> names = emscripten::vecFromJSArray<std::string>(val::global("Object").call<val>("keys", values));
    std::vector<std::string_view> header(names.begin(), names.end());
    csv::CsvRecords point;
    point.OpenRecord(1);
    for (const std::string& name : names) {
      point.Append(values[name].as<std::string>());
      point.EndField();
    }
    const batch::ColumnBinding binding = batch::BindColumns(header, converter.info().input_geographic);
    batch::RowConverter rows(binding, converter);
    csv::TextBuffer row;
    std::vector<batch::EngineMessage> engine_messages;
    batch::RowLines lines;
    rows.ConvertRecords(point, row, engine_messages, lines);
    const OutputTexts texts = rows.Texts(0);
    val result = val::object();
    for (std::size_t i = 0; i < conversion::kOutputColumns.size(); ++i) {
      result.set(std::string(conversion::kOutputColumns[i].name), texts[i]);
    }
    result.set("error", rows.error(0).English());
    return result;
  } catch (const SystemError& error) {
    return Refused(error.what());
  } catch (const csv::InputError& error) {
    return Refused(error.what());
  }
}

// The file options of the command line from `options` in camel case.
cli::CsvOptions CsvOptionsOf(const val& options) {
  const auto text = [&options](const char* name, const char* otherwise) {
    const val value = options[name];
    return value.isUndefined() ? std::string(otherwise) : value.as<std::string>();
  };
  const auto flag = [&options](const char* name) { return options[name].isTrue(); };
  cli::CsvOptions csv;
  const std::string delimiter = text("delimiter", ",");
  const std::optional<char> separator = csv::SeparatorNamed(delimiter);
  if (!separator) throw std::invalid_argument("delimiter: , ; or tab, not \"" + delimiter + "\"");
  csv.separator = *separator;
  // Without one, as without --encoding, the file tells.
  if (const std::string encoding = text("encoding", ""); !encoding.empty()) {
    const std::optional<csv::EncodingChoice> named = csv::EncodingNamed(encoding);
    if (!named) throw std::invalid_argument("encoding: utf-8, utf-16, cp949 or euc-kr, not \"" + encoding + "\"");
    csv.encoding = *named;
  }
  csv.decimal_comma = flag("decimalComma");
  if (csv.decimal_comma && csv.separator == ',') {
    throw std::invalid_argument("decimalComma needs the delimiter ; or tab: the comma separates the fields");
  }
  csv.empty_as_zero = flag("emptyAsZero");
  csv.keep_input = flag("keepInput");
  return csv;
}

// What the run writes to standard error, kept as text.
class MessageText {
 public:
  MessageText() : stream_(open_memstream(&buffer_, &size_)) {
    if (stream_ == nullptr) throw std::runtime_error("no memory for the messages");
  }
  ~MessageText() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  std::FILE* stream() const { return stream_; }
  std::string text() {
    std::fflush(stream_);
    return {buffer_, size_};
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// `kcoord --from FROM --to TO [options]` on the bytes that read(n) hands
// over (a Uint8Array of at most n bytes; empty or null at the end), the
// output handed to write(bytes) batch by batch (a view into the module's
// memory: copy it before returning). options: delimiter, encoding,
// emptyAsZero, keepInput, decimalComma, quiet, and inputName, the name
// messages give the input (standard input's otherwise). Gives the exit
// status and what the command writes to standard error.
val ConvertCsv(const std::string& from, const std::string& to, const val& options, const val& read,
               const val& write) {
  std::optional<Converter> converter;
  cli::CsvOptions csv;
  try {
    converter.emplace(from, to);
    csv = CsvOptionsOf(options);
  } catch (const SystemError& error) {
    return Refused(error.what());
  } catch (const std::invalid_argument& error) {
    return Refused(error.what());
  }
  MessageText messages;
  cli::PrintRunStart(*converter, options["quiet"].isTrue(), messages.stream());
  const val input_name = options["inputName"];
  const cli::CsvInput input{
      input_name.isUndefined() ? std::string("standard input") : input_name.as<std::string>(),
      [&read](std::span<char> buffer) -> std::size_t {
        const val bytes = read(buffer.size());
        if (bytes.isNull() || bytes.isUndefined()) return 0;
        const auto count = bytes["length"].as<std::size_t>();
        if (count > buffer.size()) throw csv::InputError("read() handed over more bytes than asked for");
        val(emscripten::typed_memory_view(count, reinterpret_cast<unsigned char*>(buffer.data())))
            .call<void>("set", bytes);
        return count;
      },
      std::nullopt,
      {}};
  const cli::CsvOutput output{
      [&write](std::string_view text) {
        write(val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const unsigned char*>(text.data()))));
      },
      [] {}};
  const cli::FileConversion conversion{.converter = &*converter, .csv = csv};
  int status = 0;
  // As the command ends a run that an error of its input or output stops.
  constexpr int kErrorStatus = 2;
  try {
    status = cli::ConvertInput(conversion, input, output, messages.stream());
  } catch (const csv::RunError& error) {
    std::fprintf(messages.stream(), "kcoord: %s\n", cli::RunStoppedMessage(error).c_str());
    status = kErrorStatus;
  }
  val result = val::object();
  result.set("exitStatus", status);
  result.set("messages", messages.text());
  return result;
}

}  // namespace
}  // namespace kcoord::web

EMSCRIPTEN_BINDINGS(kcoord) {
  using namespace kcoord::web;
  emscripten::function("design", &Design);
  emscripten::function("inputMode", &InputMode);
  emscripten::function("transform", &Transform);
  emscripten::function("systemNames", &SystemNames);
  emscripten::function("convertPoint", &ConvertPoint);
  emscripten::function("convertCsv", &ConvertCsv);
}
