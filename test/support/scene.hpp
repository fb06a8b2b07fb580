#pragma once

// A fixture for picture tests over the C interface: the windows, charts
// and renderables a test makes, destroyed at its end (renderables, then
// charts, then windows). Tests may take handles out of the lists when they
// destroy them themselves.

#include <plenx.h>

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace plenx {
namespace test {

class Scene : public ::testing::Test {
  protected:
    void TearDown() override {
        for (pn_plot p : plots) pn_destroy_plot(p);
        for (pn_surface s : surfaces) pn_destroy_surface(s);
        for (pn_vector_field f : fields) pn_destroy_vector_field(f);
        for (pn_chart c : charts) pn_destroy_chart(c);
        for (pn_window w : windows) pn_destroy_window(w);
    }

    pn_window open(int width, int height, pn_window share = nullptr,
                   bool invisible = false) {
        pn_window window = nullptr;
        EXPECT_EQ(pn_create_window(&window, width, height, "plenx test", share,
                                   invisible),
                  PN_SUCCESS)
            << takeLastError();
        windows.push_back(window);
        return window;
    }

    // A chart with the given limits.
    pn_chart chart(pn_chart_type type, float xmin, float xmax, float ymin,
                   float ymax, float zmin, float zmax) {
        pn_chart c = nullptr;
        EXPECT_EQ(pn_create_chart(&c, type), PN_SUCCESS) << takeLastError();
        EXPECT_EQ(pn_set_chart_axes_limits(c, xmin, xmax, ymin, ymax, zmin,
                                           zmax),
                  PN_SUCCESS);
        charts.push_back(c);
        return c;
    }

    // A 2D chart from `lo` to `hi` on both axes (z from -1 to 1).
    pn_chart chart2d(float lo = 0, float hi = 1) {
        return chart(PN_CHART_2D, lo, hi, lo, hi, -1, 1);
    }

    // A 3D chart from `lo` to `hi` on all three axes.
    pn_chart chart3d(float lo = 0, float hi = 1) {
        return chart(PN_CHART_3D, lo, hi, lo, hi, lo, hi);
    }

    // A float plot on the chart through `points`, `dims` floats each.
    // `marker` is an int: tables may pass values beyond the enumeration, as
    // C callers may.
    pn_plot plot(pn_chart c, const std::vector<float>& points, unsigned dims,
                 pn_plot_type type = PN_PLOT_LINE,
                 int marker = PN_MARKER_NONE) {
        pn_plot p = nullptr;
        EXPECT_EQ(pn_add_plot_to_chart(&p, c,
                                       static_cast<unsigned>(points.size() / dims),
                                       PN_FLOAT, type,
                                       static_cast<pn_marker_type>(marker)),
                  PN_SUCCESS)
            << takeLastError();
        plots.push_back(p);
        fill(p, pn_get_plot_vertex_buffer, points);
        return p;
    }

    // Writes `values` into the buffer whose id `getter` hands out.
    template <typename Handle>
    static void fill(Handle h, pn_err (*getter)(unsigned*, Handle),
                     const std::vector<float>& values) {
        unsigned id = 0;
        ASSERT_EQ(getter(&id, h), PN_SUCCESS);
        ASSERT_EQ(pn_update_vertex_buffer(id, values.size() * sizeof(float),
                                          values.data()),
                  PN_SUCCESS);
    }

    // Draws the chart over the window and reads the presented frame back.
    Picture draw(pn_window window, pn_chart c) {
        EXPECT_EQ(pn_draw_chart(window, c), PN_SUCCESS) << takeLastError();
        return savedFrame(window);
    }

    std::vector<pn_window> windows;
    std::vector<pn_chart> charts;
    std::vector<pn_plot> plots;
    std::vector<pn_surface> surfaces;
    std::vector<pn_vector_field> fields;
};

}  // namespace test
}  // namespace plenx
