// Compiled as strict C++11 by the build: the public C++ header stands on its
// own and asks for nothing newer. Callers catch the buffer utilities' errors
// as std::logic_error, which the header declares for them.
#include <plenx.hpp>

int plenxHeaderCpp11Check() {
    const plenx::dtype type = plenx::UNSIGNED_SHORT;
    const plenx::ChartType chart = PN_CHART_2D;
    return static_cast<int>(type) + static_cast<int>(chart) +
           static_cast<int>(sizeof(plenx::Error)) +
           static_cast<int>(sizeof(plenx::Plot)) +
           static_cast<int>(sizeof(std::logic_error));
}
