// C functions that need OpenGL, called on a thread where no context was
// ever selected through the library: each reports PN_ERR_UNKNOWN with an
// empty text, hands out nothing, and the window's own thread goes on.

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <plenx.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using plenx::test::Picture;
using plenx::test::tempPath;

using plenx::test::takeLastError;

namespace {

// A handle value no create function hands out; a refused create leaves it.
template <typename Handle>
Handle untouched() {
    // The value is not null, so a create that wrote nullptr into its out-argument on refusal would
    // also fail the checks made after the worker thread ends.
    return reinterpret_cast<Handle>(0x1);
}

}  // namespace

// The main thread makes the window and the objects, a second thread tries every call in the table,
// and after the join the main thread checks the out-arguments and draws, so the second thread's
// failures are shown to leave the objects usable.
TEST(NoContext, EveryOpenGLCallOnAnotherThreadIsUnknownWithEmptyText) {
    pn_window window = nullptr;
    // The chart, image and font below are created after the window and must succeed on this
    // thread, unlike the same creates on the other thread.
    ASSERT_EQ(pn_create_window(&window, 160, 120, "no context", nullptr, true),
              PN_SUCCESS);
    pn_chart chart = nullptr;
    pn_image image = nullptr;
    pn_font font = nullptr;
    ASSERT_EQ(pn_create_chart(&chart, PN_CHART_2D), PN_SUCCESS);
    ASSERT_EQ(pn_create_image(&image, 2, 2, PN_RGBA, PN_UNSIGNED_CHAR), PN_SUCCESS);
    ASSERT_EQ(pn_create_font(&font), PN_SUCCESS);
    unsigned pbo = 0;
    // A real buffer id of the image, so the two update calls below get an existing buffer rather
    // than zero.
    ASSERT_EQ(pn_get_pixel_buffer(&pbo, image), PN_SUCCESS);
    // Sixteen bytes, the size of the 2 by 2 image at four unsigned-char channels: 2 * 2 * 4 = 16.
    const unsigned char bytes[16] = {};

    // Every out-argument starts at the untouched value and is compared with it after the join.
    pn_chart newChart = untouched<pn_chart>();
    pn_plot newPlot = untouched<pn_plot>();
    pn_histogram newHistogram = untouched<pn_histogram>();
    pn_surface newSurface = untouched<pn_surface>();
    pn_image newImage = untouched<pn_image>();
    pn_font newFont = untouched<pn_font>();
    pn_plot chartPlot = untouched<pn_plot>();
    pn_histogram chartHistogram = untouched<pn_histogram>();
    pn_image chartImage = untouched<pn_image>();
    pn_vector_field newField = untouched<pn_vector_field>();
    pn_vector_field chartField = untouched<pn_vector_field>();

    // The name only labels failures through SCOPED_TRACE; the call returns the code to check.
    struct Call {
        const char* name;
        std::function<pn_err()> call;
    };
    // Each lambda captures by reference and writes into the variables above; that holds because
    // the thread that runs them is joined before they go out of scope.
    const std::vector<Call> calls = {
        {"pn_create_chart", [&] { return pn_create_chart(&newChart, PN_CHART_2D); }},
        {"pn_create_plot",
         [&] {
             return pn_create_plot(&newPlot, 10, PN_FLOAT, PN_CHART_2D,
                                   PN_PLOT_LINE, PN_MARKER_NONE);
         }},
        {"pn_create_histogram",
         [&] { return pn_create_histogram(&newHistogram, 10, PN_FLOAT); }},
        {"pn_create_surface",
         [&] {
             return pn_create_surface(&newSurface, 4, 4, PN_FLOAT,
                                      PN_PLOT_SURFACE, PN_MARKER_NONE);
         }},
        {"pn_create_image",
         [&] { return pn_create_image(&newImage, 2, 2, PN_RGB, PN_FLOAT); }},
        {"pn_create_font", [&] { return pn_create_font(&newFont); }},
        {"pn_create_vector_field",
         [&] {
             return pn_create_vector_field(&newField, 10, PN_FLOAT, PN_CHART_2D);
         }},
        {"pn_load_system_font", [&] { return pn_load_system_font(font, "Vera"); }},
        {"pn_add_plot_to_chart",
         [&] {
             return pn_add_plot_to_chart(&chartPlot, chart, 10, PN_FLOAT,
                                         PN_PLOT_LINE, PN_MARKER_NONE);
         }},
        {"pn_add_histogram_to_chart",
         [&] {
             return pn_add_histogram_to_chart(&chartHistogram, chart, 10, PN_FLOAT);
         }},
        {"pn_add_image_to_chart",
         [&] {
             return pn_add_image_to_chart(&chartImage, chart, 2, 2, PN_RGBA,
                                          PN_UNSIGNED_CHAR);
         }},
        {"pn_add_vector_field_to_chart",
         [&] {
             return pn_add_vector_field_to_chart(&chartField, chart, 10, PN_FLOAT);
         }},
        {"pn_render_chart", [&] { return pn_render_chart(window, chart, 0, 0, 160, 120); }},
        {"pn_render_image", [&] { return pn_render_image(window, image, 0, 0, 160, 120); }},
        {"pn_update_vertex_buffer",
         [&] { return pn_update_vertex_buffer(pbo, sizeof bytes, bytes); }},
        {"pn_update_pixel_buffer",
         [&] { return pn_update_pixel_buffer(pbo, sizeof bytes, bytes); }},
        {"pn_finish", [&] { return pn_finish(); }},
    };

    // The thread is started and joined at once, so the calls run one at a time, in table order,
    // while this thread waits.
    std::thread([&] {
        for (const Call& c : calls) {
            SCOPED_TRACE(c.name);
            // A text left by an earlier failure is replaced by the empty one.
            pn_chart refused = nullptr;
            // Type 5 is refused with PN_ERR_INVALID_ARGUMENT even on this thread, so that argument
            // check runs before any context is needed.
            ASSERT_EQ(pn_create_chart(&refused, static_cast<pn_chart_type>(5)),
                      PN_ERR_INVALID_ARGUMENT);
            EXPECT_EQ(c.call(), PN_ERR_UNKNOWN);
            // Both start at values the call must overwrite, a non-null pointer and a negative
            // length, so a call that left them alone fails the checks.
            char* text = reinterpret_cast<char*>(0x1);
            int length = -1;
            pn_get_last_error(&text, &length);
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(length, 0);
        }
    }).join();

    // Nothing was handed out.
    EXPECT_EQ(newChart, untouched<pn_chart>());
    EXPECT_EQ(newPlot, untouched<pn_plot>());
    EXPECT_EQ(newHistogram, untouched<pn_histogram>());
    EXPECT_EQ(newSurface, untouched<pn_surface>());
    EXPECT_EQ(newImage, untouched<pn_image>());
    EXPECT_EQ(newFont, untouched<pn_font>());
    EXPECT_EQ(chartPlot, untouched<pn_plot>());
    EXPECT_EQ(chartHistogram, untouched<pn_histogram>());
    EXPECT_EQ(chartImage, untouched<pn_image>());
    EXPECT_EQ(newField, untouched<pn_vector_field>());
    EXPECT_EQ(chartField, untouched<pn_vector_field>());

    // The window's thread still draws the chart, with nothing added to it:
    // an empty chart leaves its plot area white.
    ASSERT_EQ(pn_set_chart_axes_limits(chart, 0, 1, 0, 1, 0, 1), PN_SUCCESS);
    // The last error text is shown only when the draw fails.
    ASSERT_EQ(pn_draw_chart(window, chart), PN_SUCCESS) << takeLastError();
    const std::string path = tempPath("after.png");
    ASSERT_EQ(pn_save_window_framebuffer(path.c_str(), window), PN_SUCCESS);
    const Picture frame = Picture::load(path);
    ASSERT_EQ(frame.width(), 160);
    EXPECT_GT(frame.ink(0, 0, 160, 120), 100) << "the chart's frame and labels";
    // The whole frame is checked, so colour anywhere in it fails the test.
    EXPECT_EQ(frame.count(0, 0, 160, 120,
                          [](const plenx::test::Rgba& p) {
                              // A pixel with equal red, green and blue is white, grey or black:
                              // (128, 128, 128) passes, (255, 0, 0) is counted.
                              return p.r != p.g || p.g != p.b;
                          }),
              0)
        << "only white, grey and black";

    // The font the other thread could not load still loads here, so its failed call left the font
    // usable.
    EXPECT_EQ(pn_load_system_font(font, "Vera"), PN_SUCCESS);
    // The objects go first and the window is destroyed last.
    EXPECT_EQ(pn_destroy_font(font), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_image(image), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_chart(chart), PN_SUCCESS);
    EXPECT_EQ(pn_destroy_window(window), PN_SUCCESS);
}

// A window destroyed while another thread has it selected takes its context
// along: that thread's next calls that need OpenGL report PN_ERR_UNKNOWN
// with an empty text, as if nothing had been selected there, and it can
// select another window and go on. Runs in a child process, so that a crash
// fails this test alone.
TEST(NoContext, WindowDestroyedWhileAnotherThreadSelectedIt) {
    // The threadsafe style starts the child as a fresh run of the test program instead of forking
    // this one, which matters because the child starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints each result code as a number on standard error, and the pattern checks the
    // whole sequence, in this order, from first line to last.
    EXPECT_EXIT(
        {
            pn_window gone = nullptr;
            pn_window other = nullptr;
            pn_create_window(&gone, 160, 120, "gone", nullptr, true);
            pn_create_window(&other, 160, 120, "other", nullptr, true);
            std::promise<void> selected;
            std::promise<void> destroyed;
            std::thread caller([&] {
                // Printed as a number; the pattern expects 0.
                std::fprintf(stderr, "select %d\n",
                             static_cast<int>(pn_make_window_current(gone)));
                // Selection happens before the main thread is told, so the window is still
                // selected on this thread when it is destroyed.
                selected.set_value();
                // Nothing below runs until the main thread has destroyed the window, which also
                // fixes the order of the lines in the output.
                destroyed.get_future().wait();
                pn_chart chart = nullptr;
                pn_image image = nullptr;
                // Four bytes, matching the size passed to the update call.
                const unsigned char bytes[4] = {};
                std::fprintf(stderr, "chart %d\n",
                             static_cast<int>(pn_create_chart(&chart, PN_CHART_2D)));
                std::fprintf(stderr, "image %d\n",
                             static_cast<int>(pn_create_image(&image, 2, 2, PN_RGBA,
                                                              PN_UNSIGNED_CHAR)));
                std::fprintf(stderr, "update %d\n",
                             static_cast<int>(pn_update_vertex_buffer(1, 4, bytes)));
                std::fprintf(stderr, "finish %d\n", static_cast<int>(pn_finish()));
                // The last error text is printed between quotes; the pattern wants it empty.
                std::fprintf(stderr, "text \"%s\"\n", takeLastError().c_str());
                // Both stay null when the creates fail, which the pattern checks as nothing.
                std::fprintf(stderr, "handed out %s\n",
                             chart || image ? "something" : "nothing");
                // Another window selected, the thread works again.
                std::fprintf(stderr, "select other %d\n",
                             static_cast<int>(pn_make_window_current(other)));
                // The same variable is reused; with the other window selected the create must
                // return 0.
                std::fprintf(stderr, "chart %d\n",
                             static_cast<int>(pn_create_chart(&chart, PN_CHART_2D)));
                // Destroyed on this thread, which still has the other window selected.
                pn_destroy_chart(chart);
            });
            selected.get_future().wait();
            std::fprintf(stderr, "destroy %d\n",
                         static_cast<int>(pn_destroy_window(gone)));
            destroyed.set_value();
            caller.join();
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^select 0\ndestroy 0\nchart 9003\nimage 9003\nupdate 9003\nfinish "
        "9003\ntext \"\"\nhanded out nothing\nselect other 0\nchart 0\n$");
}
