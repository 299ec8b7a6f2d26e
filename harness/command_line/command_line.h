// The options of the checks' own programs (the long runs, the benchmarks' drivers, the panel's
// test host), parsed one way: getopt_long, "--help" printing the usage, and an unknown option,
// a missing or refused value or a stray operand refused with the usage and status 2.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace command_line {

// A long option: its name, the name of its value in the usage (nullptr: it takes none), and
// what takes it; `take` returns false for a value it refuses.
struct Option {
  const char *name;
  const char *value;
  std::function<bool(const char *value)> take;
};

// A program's options, and its operands as its usage line names them ("[SECONDS]").
class CommandLine {
public:
  CommandLine(std::vector<Option> options, std::string operands = "");

  // Parses argv's options and returns its operands, `minOperands` to `maxOperands` of
  // them. Exits as said above.
  std::vector<std::string> parse(int argc, char **argv, size_t minOperands = 0,
                                 size_t maxOperands = 0);
  // The usage on standard error, and status 2: for what parse cannot see is wrong.
  [[noreturn]] void refuse() const;
  // An operand as a whole number, or refuse().
  long wholeNumberIn(const std::string &operand) const;

private:
  std::vector<Option> options_;
  std::string operands_;
  std::string usage_;
};

// `text` as a whole decimal number, or nothing.
std::optional<long> wholeNumber(const char *text);
// `text` as a number with or without a fraction, or nothing.
std::optional<double> number(const char *text);

// A `take` that stores a whole number no lower than `lowest`.
std::function<bool(const char *)> wholeNumberInto(int &into, long lowest);
// A `take` that stores a number no lower than `lowest`.
std::function<bool(const char *)> numberInto(double &into, double lowest);

}  // namespace command_line
