// The words the long runs end with: figures as a person writes them, lists as sentences.
#pragma once

#include <string>
#include <vector>

namespace reliability {

// 3450 -> "3,450"; -1200 -> "-1,200".
std::string grouped(long value);
// {"a", "b", "c"} -> "a, b and c"; one item stays as it is; none gives "".
std::string listed(const std::vector<std::string> &items);
// "1 frame", "3,450 frames": `one` and `many` are the two forms of the noun.
std::string counted(long value, const std::string &one, const std::string &many);

// "no GL error", or "3 GL errors (the first 0x0502)".
std::string glErrorWords(unsigned long errors, unsigned firstError);

}  // namespace reliability
