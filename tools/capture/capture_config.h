#pragma once
// What reading config.txt reported, which the demo prints first.
#include <string>

std::string configMessages();
