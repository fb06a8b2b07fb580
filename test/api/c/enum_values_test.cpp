// Enumeration values that C allows but the enumerations do not list:
// colour maps, element types and channel formats are taken as the integers
// they are (unknown colour maps select the default map, unknown element
// types are drawn as floats, unknown formats as RGBA). Loading them as C++
// enumerations would be undefined behaviour, which the sanitized build
// stops at: each case runs in a child process.

#include <support/capi.hpp>
#include <support/enum_values.h>

#include <plenx.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

using plenx::test::takeLastError;

namespace {

// Values outside every enumeration's range.
constexpr int ODD_VALUES[] = {-1, 77, 1000, INT_MAX, INT_MIN};

// One use of an odd integer: a readable name that also names the test instance, and a function run
// once per value of ODD_VALUES.
struct Case {
    const char* name;
    // Makes and uses something with the odd value; returns the first
    // failure's code (0 when all went well).
    pn_err (*run)(pn_window window, pn_chart chart, int value);
};

// Picks the first code that is not PN_SUCCESS, in list order: {PN_SUCCESS,
// PN_ERR_INVALID_ARGUMENT, PN_ERR_INTERNAL} gives PN_ERR_INVALID_ARGUMENT. The elements of a
// braced list are evaluated left to right before this runs, so every call in a case is made even
// after an earlier one fails; only the code reported is chosen here.
pn_err first(std::initializer_list<pn_err> codes) {
    for (const pn_err code : codes)
        if (code != PN_SUCCESS) return code;
    return PN_SUCCESS;
}

const Case CASES[] = {
    {"colour map",
     [](pn_window window, pn_chart, int value) {
         pn_image image = nullptr;
         return first({pn_create_image(&image, 2, 2, PN_RED, PN_FLOAT),
                       setColorMapValue(window, value),
                       pn_draw_image(window, image, false)});
     }},
    {"image format and type",
     [](pn_window window, pn_chart, int value) {
         pn_image image = nullptr;
         int format = 0, type = 0;
         // The same odd value serves as both format and type, and both are read back so a value
         // altered on the way is caught too.
         const pn_err code = first({createImageOf(&image, 2, 2, value, value),
                                    imageFormatValue(&format, image),
                                    imageTypeValue(&type, image),
                                    pn_draw_image(window, image, true)});
         // Handed back as given.
         return code != PN_SUCCESS ? code
                : (format == value && type == value) ? PN_SUCCESS
                                                     : PN_ERR_INTERNAL;
     }},
    {"image on a chart",
     [](pn_window window, pn_chart chart, int value) {
         pn_image image = nullptr;
         int format = 0;
         const pn_err code = first({addImageOf(&image, chart, 2, 2, value, PN_FLOAT),
                                    imageFormatValue(&format, image),
                                    pn_draw_chart(window, chart)});
         // PN_ERR_INTERNAL marks a format read back unlike the value given, as the previous case
         // does for format and type.
         return code != PN_SUCCESS ? code : format == value ? PN_SUCCESS : PN_ERR_INTERNAL;
     }},
    {"histogram type",
     [](pn_window window, pn_chart chart, int value) {
         // Each kind is made both alone and added to the chart, and then the chart is drawn, so
         // the odd type reaches every one of these paths.
         pn_histogram alone = nullptr, added = nullptr;
         return first({createHistogramOf(&alone, 4, value),
                       addHistogramOf(&added, chart, 4, value),
                       pn_draw_chart(window, chart)});
     }},
    {"plot type",
     [](pn_window window, pn_chart chart, int value) {
         pn_plot alone = nullptr, added = nullptr;
         return first({createPlotOf(&alone, 4, value, PN_CHART_2D, value, value),
                       addPlotOf(&added, chart, 4, value, value, value),
                       pn_draw_chart(window, chart)});
     }},
    {"vector field type",
     [](pn_window window, pn_chart chart, int value) {
         pn_vector_field alone = nullptr, added = nullptr;
         return first({createVectorFieldOf(&alone, 4, value, PN_CHART_2D),
                       addVectorFieldOf(&added, chart, 4, value),
                       pn_draw_chart(window, chart)});
     }},
    {"surface type",
     [](pn_window window, pn_chart, int value) {
         pn_chart chart3d = nullptr;
         pn_surface alone = nullptr, added = nullptr;
         // Surfaces go on a 3D chart made here; the 2D chart passed in is left unused.
         return first({pn_create_chart(&chart3d, PN_CHART_3D),
                       createSurfaceOf(&alone, 2, 2, value, value, value),
                       addSurfaceOf(&added, chart3d, 2, 2, value, value, value),
                       pn_draw_chart(window, chart3d)});
     }},
};

}  // namespace

// One test instance per entry of CASES, each trying every value of ODD_VALUES.
class EnumValues : public ::testing::TestWithParam<Case> {};

TEST_P(EnumValues, AnyIntegerIsTakenAsItIs) {
    // The threadsafe style starts the child by running the test binary again, rather than forking
    // a process that may already hold the library's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case& c = GetParam();
    for (const int value : ODD_VALUES) {
        SCOPED_TRACE(value);
        // The child prints the code and then the taken error text, so the pattern "^code 0\n$"
        // passes only when the code is 0 and no error text was stored. fflush comes first because
        // _exit ends the child without flushing stdio buffers, and a nonzero exit or a sanitizer
        // abort fails the expectation.
        EXPECT_EXIT(
            {
                pn_window window = nullptr;
                pn_chart chart = nullptr;
                pn_create_window(&window, 120, 90, "enums", nullptr, true);
                pn_create_chart(&chart, PN_CHART_2D);
                const pn_err code = c.run(window, chart, value);
                std::fprintf(stderr, "code %d\n%s", static_cast<int>(code),
                             takeLastError().c_str());
                std::fflush(stderr);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "^code 0\n$");
    }
}

// Builds the instance name by dropping spaces and capitalizing the letter after each one: "image
// on a chart" gives "ImageOnAChart". The shift from 'a' to 'A' holds only for lowercase letters,
// which every name in CASES starts its words with.
INSTANTIATE_TEST_SUITE_P(Every, EnumValues, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (*p == ' ') {
                                     upper = true;
                                 } else {
                                     name += upper ? static_cast<char>(*p - 'a' + 'A')
                                                   : *p;
                                     upper = false;
                                 }
                             }
                             return name;
                         });

// Chart types other than 2 and 3 stay refused, whatever the integer.
TEST(OddChartTypes, AreRefused) {
    for (const int value : ODD_VALUES) {
        pn_chart chart = nullptr;
        // A refused chart type must leave the out parameter at nullptr as well as return
        // PN_ERR_INVALID_ARGUMENT.
        EXPECT_EQ(createChartOf(&chart, value), PN_ERR_INVALID_ARGUMENT) << value;
        EXPECT_EQ(chart, nullptr);
        // Takes the message each refusal stores, so none is left behind for later code to read.
        takeLastError();
    }
}
