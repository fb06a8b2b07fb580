/*
 * Reads an environment variable, treating an unset one as empty.
 */
#include <backend/util.hpp>

#include <cstdlib>

std::string getEnvVar(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}
