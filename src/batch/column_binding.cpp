#include "kcoord/batch/column_binding.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "kcoord/batch/coordinate_cell.hpp"
#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::batch {
namespace {

using messages::Message;

// The prefix of a bound column copied through with keep_input.
constexpr std::string_view kKeptPrefix = "in_";

// The result is a view into `name`, and is empty when the name is all blanks.
std::string_view Trimmed(std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return name;
}

// The grid's columns when x is the northing and y the easting.
constexpr std::array<conversion::BoxColumn, 2> kSurveyGridColumns{{
    {"x", box::kInputY},
    {"y", box::kInputX},
}};

// The names a message lists before "...".
constexpr std::size_t kNamesShown = 12;

void FoldCase(std::string& name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// A name as it is matched: without the blanks around it, in small letters
// (of ASCII; other scripts have none to fold).
std::string Key(std::string_view name) {
  std::string key(Trimmed(name));
  FoldCase(key);
  return key;
}

// A name as a Korean one is matched: in small letters, without any blank
// (spaces, tabs, the ideographic space U+3000).
std::string KoreanKey(std::string_view name) {
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  std::string key;
  while (!name.empty()) {
    if (name.starts_with(kIdeographicSpace)) {
      name.remove_prefix(kIdeographicSpace.size());
      continue;
    }
    if (name.front() != ' ' && name.front() != '\t') key += name.front();
    name.remove_prefix(1);
  }
  FoldCase(key);
  return key;
}

// The names as a message lists them: "id", "x", ...
std::string QuotedNames(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    text += (i == 0 ? "\"" : ", \"") + std::string(Trimmed(names[i])) + "\"";
  }
  if (names.size() > kNamesShown) text += ", ...";
  return text;
}

// Whether a header cell is a coordinate rather than a name.
bool IsValue(std::string_view cell) {
  std::string point;
  const std::string_view number = WithDecimalPoint(Trimmed(cell), DecimalMarks::kPointOrComma, point);
  return numtext::ParseNumber(number, ".").ok() || ReadDmsText(cell, Axis::kLongitude, DecimalMarks::kPoint) ||
         ReadDmsText(cell, Axis::kLatitude, DecimalMarks::kPoint);
}

// A header of two values or more is the first row of a file without one.
bool HoldsValues(const std::vector<std::string_view>& header) {
  return std::count_if(header.begin(), header.end(), IsValue) >= 2;
}

std::string ListNames(std::span<const conversion::BoxColumn> columns) {
  std::string names;
  for (const conversion::BoxColumn& column : columns) {
    if (!names.empty()) names += ',';
    names += column.name;
  }
  return names;
}

// The names kcoord writes: a column of the input so named is not copied.
bool IsOutputName(std::string_view key, bool dms_text) {
  return key == conversion::kErrorColumn ||
         std::any_of(conversion::kOutputColumns.begin(), conversion::kOutputColumns.end(),
                     [key](const conversion::BoxColumn& column) { return column.name == key; }) ||
         (dms_text && std::find(kDmsTextColumns.begin(), kDmsTextColumns.end(), key) != kDmsTextColumns.end());
}

bool NeedsValue(const conversion::BoxColumn& column) {
  return column.box == box::kInputX || column.box == box::kInputY || column.box == box::kInputLonDegrees ||
         column.box == box::kInputLatDegrees;
}

// A coordinate column the header lacks; BindColumns() adds the hint about
// the separator before it becomes an csv::InputError.
struct MissingColumn {
  std::string message;
};

class Binder {
 public:
  Binder(const std::vector<std::string_view>& header, const BindingOptions& options)
      : header_(header), options_(options) {
    for (const std::string_view name : header) {
      keys_.push_back(Key(name));
      korean_keys_.push_back(KoreanKey(name));
    }
  }

  ColumnBinding Bind(bool geographic_input) {
    binding_.header_fields = header_.size();
    if (!geographic_input) {
      BindForm(options_.axes == Axes::kSurvey ? std::span<const conversion::BoxColumn>(kSurveyGridColumns)
                                              : conversion::kGridColumns,
               Message("a grid input needs x,y"));
    } else {
      const std::string needs =
          Message("a geographic input needs {0} or {1}", ListNames(conversion::kDecimalDegreeColumns),
                  ListNames(conversion::kDmsColumns));
      binding_.angle_texts = !UsesDmsColumns();
      BindForm(binding_.angle_texts ? std::span<const conversion::BoxColumn>(conversion::kDecimalDegreeColumns) : conversion::kDmsColumns, needs);
    }
    const std::optional<std::string_view> height = options_.names.Chosen(conversion::kHeightColumn.name);
    if (const auto z = Locate(conversion::kHeightColumn.name)) {
      Bind(*z, conversion::kHeightColumn);
    } else if (height) {
      throw MissingColumn{Message("the header has no column \"{0}\" (given for z)", *height)};
    }
    binding_.error_column = Find(conversion::kErrorColumn);
    binding_.dms_text = options_.dms_text;
    binding_.axes = options_.axes;
    Copy();
    return std::move(binding_);
  }

 private:
  // The position of the column named `name`; a coordinate column named
  // twice leaves no way to tell which one is meant.
  std::optional<std::size_t> Find(std::string_view name) const {
    const std::string key = Key(name);
    const auto first = std::find(keys_.begin(), keys_.end(), key);
    if (first == keys_.end()) return std::nullopt;
    if (std::find(first + 1, keys_.end(), key) != keys_.end()) {
      throw csv::InputError(Message("the header names column \"{0}\" twice", Trimmed(name)));
    }
    return static_cast<std::size_t>(first - keys_.begin());
  }

  // Whether column `column` has the usual name `usual`, or a Korean name of it.
  bool Means(std::size_t column, std::string_view usual) const {
    return keys_[column] == usual ||
           std::any_of(kKoreanColumnNames.begin(), kKoreanColumnNames.end(), [&](const KoreanColumnName& korean) {
             return korean.usual == usual && korean_keys_[column] == KoreanKey(korean.name);
           });
  }

  // The position of the column that feeds the one usually named `usual`: the
  // one named for it, or the one of its usual or Korean name. Two that mean
  // it leave no way to tell which one is meant.
  std::optional<std::size_t> Locate(std::string_view usual) const {
    if (const std::optional<std::string_view> chosen = options_.names.Chosen(usual)) return Find(*chosen);
    std::optional<std::size_t> found;
    for (std::size_t column = 0; column < keys_.size(); ++column) {
      if (!Means(column, usual)) continue;
      if (found && keys_[*found] == keys_[column]) {
        const std::string_view name = keys_[column] == usual ? usual : Trimmed(header_[column]);
        throw csv::InputError(Message("the header names column \"{0}\" twice", name));
      }
      if (found) {
        throw csv::InputError(Message("the header names columns \"{0}\" and \"{1}\", which both mean {2}",
                                      Trimmed(header_[*found]), Trimmed(header_[column]), usual));
      }
      found = column;
    }
    return found;
  }

  bool AnyFound(std::span<const conversion::BoxColumn> columns) const {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const conversion::BoxColumn& column) { return Locate(column.name).has_value(); });
  }

  bool AnyChosen(std::span<const conversion::BoxColumn> columns) const {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const conversion::BoxColumn& column) { return options_.names.Chosen(column.name).has_value(); });
  }

  // The six columns are read when named, or when the header has them and
  // neither lon nor lat: kcoord's output has both forms, and lon,lat are
  // the ones it reads then.
  bool UsesDmsColumns() const {
    if (AnyChosen(conversion::kDecimalDegreeColumns)) return false;
    if (AnyChosen(conversion::kDmsColumns)) return true;
    return !AnyFound(conversion::kDecimalDegreeColumns) && AnyFound(conversion::kDmsColumns);
  }

  void Bind(std::size_t column, const conversion::BoxColumn& input) {
    binding_.inputs.push_back({column, input, std::string(Trimmed(header_[column])), NeedsValue(input)});
  }

  // Binds every column of `form`, all of which must be present.
  void BindForm(std::span<const conversion::BoxColumn> form, std::string_view needs) {
    for (const conversion::BoxColumn& column : form) {
      const std::optional<std::string_view> chosen = options_.names.Chosen(column.name);
      const auto found = Locate(column.name);
      if (!found) {
        throw MissingColumn{chosen ? Message("the header has no column \"{0}\" (given for {1})", *chosen, column.name)
                                   : Message("the header has no column \"{0}\" ({1})", column.name, needs)};
      }
      Bind(*found, column);
    }
  }

  const BoundColumn* BoundAt(std::size_t column) const {
    const auto bound = std::find_if(binding_.inputs.begin(), binding_.inputs.end(),
                                    [column](const BoundColumn& input) { return input.column == column; });
    return bound == binding_.inputs.end() ? nullptr : &*bound;
  }

  void Copy() {
    for (std::size_t column = 0; column < header_.size(); ++column) {
      if (const BoundColumn* bound = BoundAt(column)) {
        if (!options_.keep_input) continue;
        binding_.copied_columns.push_back(column);
        binding_.copied_names.push_back(std::string(kKeptPrefix) + std::string(bound->input.name));
        continue;
      }
      const std::string& key = keys_[column];
      const bool kept_name = options_.keep_input && key.starts_with(kKeptPrefix) &&
                             IsOutputName(std::string_view(key).substr(kKeptPrefix.size()), false);
      if (IsOutputName(key, options_.dms_text) || kept_name) continue;
      binding_.copied_columns.push_back(column);
      binding_.copied_names.emplace_back(header_[column]);
    }
  }

  const std::vector<std::string_view>& header_;
  const BindingOptions& options_;
  std::vector<std::string> keys_;
  std::vector<std::string> korean_keys_;
  ColumnBinding binding_;
};

// `header` with each name split again at `separator`: the header of a file
// read with the wrong separator, as far as a hint needs it.
std::vector<std::string> SplitAgain(const std::vector<std::string_view>& header, char separator) {
  // A header "id;x;y" read with commas is one name here, and becomes id, x and y when split at the
  // semicolon.
  std::vector<std::string> names;
  for (std::string_view name : header) {
    for (std::size_t end; (end = name.find(separator)) != std::string_view::npos; name.remove_prefix(end + 1)) {
      names.emplace_back(name.substr(0, end));
    }
    // The rest after the last separator is a name too, even when empty.
    names.emplace_back(name);
  }
  return names;
}

}  // namespace

std::optional<std::string_view> ColumnNames::Chosen(std::string_view usual) const {
  // If a usual name was given more than once, the first entry wins.
  for (const auto& [name, header_name] : chosen) {
    if (name == usual) return header_name;
  }
  return std::nullopt;
}

const BoundColumn* ColumnBinding::Feeding(conversion::PanelField box) const {
  // With whole angles in one cell, the minutes and seconds boxes have no column of their own, so
  // the degrees column answers for them.
  if (angle_texts) {
    if (box == box::kInputLonMinutes || box == box::kInputLonSeconds) box = box::kInputLonDegrees;
    if (box == box::kInputLatMinutes || box == box::kInputLatSeconds) box = box::kInputLatDegrees;
  }
  const auto bound =
      std::find_if(inputs.begin(), inputs.end(), [box](const BoundColumn& input) { return input.input.box == box; });
  return bound == inputs.end() ? nullptr : &*bound;
}

std::string ColumnBinding::ColumnOf(conversion::PanelField box) const {
  const BoundColumn* bound = Feeding(box);
  // A box that no column feeds goes by its field name.
  return bound ? bound->header_name : conversion::FieldName(box);
}

ColumnBinding BindColumns(const std::vector<std::string_view>& header, bool geographic_input,
                          const BindingOptions& options) {
  try {
    return Binder(header, options).Bind(geographic_input);
  } catch (const MissingColumn& missing) {
    std::string message = missing.message;
    for (const char other : csv::kFieldSeparators) {
      if (other == options.separator) continue;
      const std::vector<std::string> names = SplitAgain(header, other);
      const std::vector<std::string_view> split(names.begin(), names.end());
      BindingOptions split_options = options;
      split_options.separator = other;
      try {
        Binder(split, split_options).Bind(geographic_input);
      } catch (const MissingColumn&) {
        continue;
      } catch (const csv::InputError&) {
        continue;
      }
      message = Message("{0}; with --delimiter {1} it has them", message, csv::SeparatorName(other));
      throw csv::InputError(message);
    }
    if (HoldsValues(header)) {
      throw csv::InputError(
          Message("the first line holds values, not column names ({0}): the file needs a header row such as {1}",
                  QuotedNames(header), geographic_input ? "lon,lat" : "x,y"));
    }
    throw MissingColumnError(Message("{0}; its columns are {1}", message, QuotedNames(header)));
  }
}

void AppendOutputHeader(const ColumnBinding& binding, std::string& out, const csv::CsvDialect& dialect) {
  for (const std::string& name : binding.copied_names) {
    csv::AppendCsvField(out, name, dialect.separator);
    out += dialect.separator;
  }
  for (const conversion::BoxColumn& column : conversion::kOutputColumns) {
    out += column.name;
    out += dialect.separator;
  }
  if (binding.dms_text) {
    for (const std::string_view name : kDmsTextColumns) {
      out += name;
      out += dialect.separator;
    }
  }
  out += conversion::kErrorColumn;
  out += dialect.record_end();
}

}  // namespace kcoord::batch
