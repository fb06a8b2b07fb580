#pragma once

#include <string>

/// Value of an environment variable, or "" when it is not set.
std::string getEnvVar(const std::string& name);
