/*
 * Turns a table of options into getopt_long's form, hands each value to its option's `take`, and
 * returns the operands left over. parse also builds the usage text that refuse prints, so it has
 * to run before refuse or wholeNumberIn. The `Into` functions make `take` callbacks that check a
 * value before storing it.
 */
#include "command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace command_line {

// getopt_long's values for the options, clear of the characters it returns itself ('?').
constexpr int kFirstValue = 256;

CommandLine::CommandLine(std::vector<Option> options, std::string operands)
    : options_(std::move(options)), operands_(std::move(operands)) {}

std::vector<std::string> CommandLine::parse(int argc, char **argv, size_t minOperands,
                                            size_t maxOperands) {
  usage_ = std::string("usage: ") + argv[0];
  for (const Option &o : options_)
    usage_ += std::string(" [--") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
  if (!operands_.empty()) usage_ += " " + operands_;

  // Option i gets 256 + i and help the next number: with one option, 256 and 257.
  const int count = static_cast<int>(options_.size()), help = kFirstValue + count;
  std::vector<option> table;
  for (int i = 0; i < count; ++i)
    table.push_back({options_[i].name, options_[i].value ? required_argument : no_argument, nullptr,
                     kFirstValue + i});
  table.push_back({"help", no_argument, nullptr, help});
  // getopt_long finds the table's end by this all-zero entry.
  table.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;  // the usage says what is wrong
  for (int chosen; (chosen = getopt_long(argc, argv, "", table.data(), nullptr)) != -1;) {
    if (chosen == help) {
      std::printf("%s\n", usage_.c_str());
      std::exit(0);
    }
    // An unknown option or a missing value comes back as '?', below kFirstValue, and is refused
    // before the index is used. optarg is null for an option without a value.
    if (chosen < kFirstValue || chosen >= help || !options_[chosen - kFirstValue].take(optarg))
      refuse();
  }
  // getopt_long has moved the operands behind the options by now, so they start at optind even if
  // they were mixed.
  std::vector<std::string> operands(argv + optind, argv + argc);
  if (operands.size() < minOperands || operands.size() > maxOperands) refuse();
  return operands;
}

void CommandLine::refuse() const {
  std::fprintf(stderr, "%s\n", usage_.c_str());
  std::exit(2);
}

long CommandLine::wholeNumberIn(const std::string &operand) const {
  const std::optional<long> value = wholeNumber(operand.c_str());
  if (!value) refuse();
  return *value;
}

std::optional<long> wholeNumber(const char *text) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits leave `end` at the start, and trailing text stops it early: both "" and "12x" give
  // nothing.
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

std::optional<double> number(const char *text) {
  char *end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

// The callback holds a reference to `into`, which must outlive the parse. A refused value leaves
// it, and so its default, unchanged.
std::function<bool(const char *)> wholeNumberInto(int &into, long lowest) {
  return [&into, lowest](const char *text) {
    const std::optional<long> value = wholeNumber(text);
    if (!value || *value < lowest) return false;
    into = static_cast<int>(*value);
    return true;
  };
}

std::function<bool(const char *)> numberInto(double &into, double lowest) {
  return [&into, lowest](const char *text) {
    const std::optional<double> value = number(text);
    if (!value || *value < lowest) return false;
    into = *value;
    return true;
  };
}

}  // namespace command_line
