// The changes a spreadsheet makes to a text by itself, told from the text's old and new forms.
#include "tools/kolmi_catalog/exchange/spreadsheet_reformat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/exchange/table.h"

namespace {

std::string_view without_blanks_around(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// --- numbers ---

// A text a spreadsheet reads as a number: a sign, digits with a decimal point or comma, an
// exponent, blanks around it.
struct number_form {
  long double value;
  bool leading_zeros;  // 007, -012; not 0 or 0.5
  bool exponent;       // 1e5, 1E+05
};

std::optional<number_form> number_in(std::string_view text) {
  text = without_blanks_around(text);
  std::string plain;  // the text as strtold reads it, with a decimal point
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain += text[at++];
  const std::size_t whole_start = at;
  while (at < text.size() && is_digit(text[at])) plain += text[at++];
  const std::size_t whole_digits = at - whole_start;
  std::size_t fraction_digits = 0;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    plain += '.';
    for (++at; at < text.size() && is_digit(text[at]); ++at, ++fraction_digits) plain += text[at];
  }
  if (whole_digits + fraction_digits == 0) return std::nullopt;
  bool exponent = false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    plain += 'e';
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain += text[at++];
    const std::size_t exponent_start = at;
    while (at < text.size() && is_digit(text[at])) plain += text[at++];
    if (at == exponent_start) return std::nullopt;
    exponent = true;
  }
  if (at != text.size()) return std::nullopt;
  return number_form{std::strtold(plain.c_str(), nullptr),
                     whole_digits > 1 && text[whole_start] == '0', exponent};
}

// Whether `after` is `before` rounded to the significant digits a spreadsheet shows (from six,
// as a cell of the general format shows a long number, to all of them).
bool same_number(long double before, long double after) {
  if (before == after) return true;
  for (int digits = 6; digits <= 18; ++digits) {
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.*Lg", digits, before);
    if (std::strtold(rounded, nullptr) == after) return true;
  }
  return false;
}

std::optional<std::string_view> number_reformat(std::string_view before, std::string_view after) {
  const auto old_number = number_in(before), new_number = number_in(after);
  // A spreadsheet never adds zeros in front of a number: those are the user's.
  if (!old_number || !new_number || !same_number(old_number->value, new_number->value) ||
      (new_number->leading_zeros && !old_number->leading_zeros))
    return std::nullopt;
  if (old_number->leading_zeros && !new_number->leading_zeros)
    return "drops the zeros in front of a text it takes for a number";
  if (old_number->exponent && !new_number->exponent)
    return "writes out a number given with an exponent";
  if (new_number->exponent && !old_number->exponent)
    return "writes a long number short, with an exponent";
  return "writes a text it takes for a number in its own way";
}

// --- dates and times ---

constexpr std::array<std::string_view, 24> MONTH_NAMES = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec",
    "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};

// The numbers of a text that reads as a date, a time or both (1/2, 2024-01-02, 1-feb, 12:30,
// 12:30:00 PM, 2024-01-02 00:00:00), month names as their numbers; nullopt for any other text.
std::optional<std::vector<long>> date_or_time_numbers(std::string_view text) {
  text = without_blanks_around(text);
  std::vector<long> numbers;
  bool date_or_time_separator = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (is_digit(c)) {
      long number = 0;
      for (; at < text.size() && is_digit(text[at]) && number < 100000; ++at)
        number = number * 10 + (text[at] - '0');
      numbers.push_back(number);
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t end = at;
      while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      const std::string word = lower_case(text.substr(at, end - at));
      const auto month = std::find(MONTH_NAMES.begin(), MONTH_NAMES.end(), word.substr(0, 3));
      if (word == "am" || word == "pm" || word == "t") {
      } else if (month != MONTH_NAMES.end() && word.size() <= 10) {
        numbers.push_back(static_cast<long>((month - MONTH_NAMES.begin()) % 12 + 1));
      } else {
        return std::nullopt;
      }
      at = end;
    } else if (c == '/' || c == '-' || c == ':' || c == '.' || c == ' ') {
      date_or_time_separator = date_or_time_separator || c != ' ';
      ++at;
    } else {
      return std::nullopt;
    }
  }
  if (numbers.size() < 2 || numbers.size() > 7 || !date_or_time_separator) return std::nullopt;
  return numbers;
}

// A date or a time as a spreadsheet counts it: days since its epoch, with the time of day as
// the fraction.
bool is_serial_date(std::string_view text) {
  const auto number = number_in(text);
  return number && !number->exponent && number->value >= 0 && number->value < 2958466;
}

std::optional<std::string_view> date_reformat(std::string_view before, std::string_view after) {
  // A text with a point alone (3.5, 1.2.3) is a number or a version before it is a date.
  if (before.find_first_of("/-:") == std::string_view::npos) return std::nullopt;
  const auto old_numbers = date_or_time_numbers(before);
  if (!old_numbers) return std::nullopt;
  if (is_serial_date(after)) return "makes a date or a time of a text that looks like one";
  const auto new_numbers = date_or_time_numbers(after);
  if (!new_numbers) return std::nullopt;
  // Each number of the text is one of the date's, a year of two digits perhaps written in four.
  std::vector<long> left = *new_numbers;
  for (const long number : *old_numbers) {
    const auto found = std::find_if(left.begin(), left.end(), [&](long one) {
      return one == number || (number < 100 && (one == 2000 + number || one == 1900 + number));
    });
    if (found == left.end()) return std::nullopt;
    left.erase(found);
  }
  return "makes a date or a time of a text that looks like one";
}

// --- flags and blanks ---

std::optional<bool> flag_word(std::string_view text) {
  const std::string lower = lower_case(without_blanks_around(text));
  if (lower == "true" || lower == "verdadero") return true;
  if (lower == "false" || lower == "falso") return false;
  return std::nullopt;
}

std::optional<std::string_view> flag_reformat(std::string_view before, std::string_view after) {
  const auto old_flag = flag_word(before);
  if (!old_flag) return std::nullopt;
  const auto new_flag = after == "1" ? true : after == "0" ? false : flag_word(after);
  if (new_flag != old_flag) return std::nullopt;
  return "takes TRUE and FALSE for flags and writes them its own way";
}

// The texts pandas, by default, and other programs read as a missing value, and write back as an
// empty cell.
constexpr std::array<std::string_view, 18> MISSING_VALUE_WORDS = {
    "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
    "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "None", "n/a",  "nan",    "null"};

std::optional<std::string_view> missing_value_reformat(std::string_view before,
                                                       std::string_view after) {
  if (!after.empty() || std::find(MISSING_VALUE_WORDS.begin(), MISSING_VALUE_WORDS.end(), before) ==
                            MISSING_VALUE_WORDS.end())
    return std::nullopt;
  return "reads the text as a missing value and leaves the cell empty";
}

// A spreadsheet takes an apostrophe in front of a cell for its mark of a text, and drops it.
std::optional<std::string_view> apostrophe_reformat(std::string_view before,
                                                    std::string_view after) {
  if (!before.starts_with('\'') || before.substr(1) != after) return std::nullopt;
  return "takes the apostrophe in front of a text for its mark of a text and drops it";
}

// The apostrophe the CSV export puts in front of a text that a spreadsheet would run as a formula
// (or that starts with an apostrophe itself) stays a part of the text where the spreadsheet then
// saves a workbook, which takes no such guard off.
std::optional<std::string_view> guard_reformat(std::string_view before, std::string_view after) {
  if (!after.starts_with('\'') || after.substr(1) != before ||
      (!starts_like_formula(before) && !before.starts_with('\'')))
    return std::nullopt;
  return "keeps the apostrophe the CSV export puts in front of a text that starts like a formula";
}

std::optional<std::string_view> blanks_reformat(std::string_view before, std::string_view after) {
  if (before.size() == after.size() || without_blanks_around(before) != after) return std::nullopt;
  return "cuts the blanks around a value";
}

}  // namespace

std::optional<std::string_view> spreadsheet_reformat(std::string_view before,
                                                     std::string_view after) {
  if (before == after) return std::nullopt;
  for (const auto reformat : {blanks_reformat, number_reformat, date_reformat, flag_reformat,
                              missing_value_reformat, apostrophe_reformat, guard_reformat})
    if (const auto cause = reformat(before, after)) return cause;
  return std::nullopt;
}
