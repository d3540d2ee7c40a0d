// Counts as the window writes them: digits with a comma between each three
// (3,738,000), as the guide writes them.
#pragma once

#include <cstddef>
#include <string>

// n in decimal with thousands separators; "0" for 0.
std::string CountText(std::size_t n);
