// A program whose plenx objects are released after main returns: by the
// destructors of objects with static storage or by an exit handler. The
// case is named by PLENX_EXIT_CASE (it is read before main, for the global
// window). The program prints what it did; run by exit_test.cpp.

#include <plenx.h>
#include <plenx.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

bool caseIs(const char* name) {
    const char* wanted = std::getenv("PLENX_EXIT_CASE");
    return wanted && std::strcmp(wanted, name) == 0;
}

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Made first, so destroyed last: what it prints shows that every release
// before it came through.
struct LastWords {
    ~LastWords() { say("exit done"); }
} lastWords;

// A window with static storage, made before main: made before anything
// the library keeps for the whole process.
std::optional<plenx::Window> globalWindow;
const bool globalWindowMade = [] {
    if (caseIs("global window")) globalWindow.emplace(64, 64, "global", nullptr, true);
    return true;
}();

// Objects of every class with static storage, filled in main.
struct Objects {
    bool windowFirst = true;  // the window is released before the others
    std::unique_ptr<plenx::Window> window;
    std::unique_ptr<plenx::Font> font;
    std::unique_ptr<plenx::Chart> chart;
    std::unique_ptr<plenx::Chart> chart3d;
    std::unique_ptr<plenx::Plot> plot;
    std::unique_ptr<plenx::Histogram> histogram;
    std::unique_ptr<plenx::Image> image;
    std::unique_ptr<plenx::Surface> surface;
    std::unique_ptr<plenx::VectorField> field;

    ~Objects() {
        if (windowFirst) window.reset();
        font.reset();
        chart.reset();
        chart3d.reset();
        plot.reset();
        histogram.reset();
        image.reset();
        surface.reset();
        field.reset();
        window.reset();
    }
} objects;

std::unique_ptr<plenx::Window> staticWindow;
plenx::Window* exitWindow = nullptr;

struct Handles {
    pn_window window = nullptr;
    pn_font font = nullptr;
    pn_chart chart = nullptr;
    pn_plot plot = nullptr;
    pn_image image = nullptr;
} handles;

std::string tempFile(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// Every class made, drawn into the whole window and into cells, saved.
void makeEveryObject(const bool windowFirst) {
    objects.windowFirst = windowFirst;
    objects.window.reset(new plenx::Window(96, 64, "objects", nullptr, true));
    objects.font.reset(new plenx::Font());
    objects.font->loadSystemFont("Vera");
    objects.window->setFont(objects.font.get());
    objects.chart.reset(new plenx::Chart(PN_CHART_2D));
    objects.plot.reset(new plenx::Plot(objects.chart->plot(4, plenx::FLOAT)));
    objects.histogram.reset(
        new plenx::Histogram(objects.chart->histogram(3, plenx::FLOAT)));
    objects.field.reset(
        new plenx::VectorField(objects.chart->vectorField(2, plenx::FLOAT)));
    objects.chart3d.reset(new plenx::Chart(PN_CHART_3D));
    objects.surface.reset(
        new plenx::Surface(objects.chart3d->surface(2, 2, plenx::FLOAT)));
    objects.image.reset(new plenx::Image(4, 4, PN_RGBA, plenx::FLOAT));
    objects.window->draw(*objects.image);
    objects.window->grid(1, 3);
    objects.window->draw(0, 0, *objects.chart, "2D");
    objects.window->draw(0, 1, *objects.chart3d, "3D");
    objects.window->draw(0, 2, *objects.image, "image");
    objects.window->swapBuffers();
    objects.window->saveFrameBuffer(tempFile("released-at-exit.png").c_str());
}

// C handles destroyed from an exit handler registered before the first
// window. The error texts and the frame save used there were first used in
// main, after the handler was registered.
void releaseHandles() {
    for (const char* name : {"released-at-exit.png", "released-at-exit.xyz"}) {
        std::printf("save %d\n", static_cast<int>(pn_save_window_framebuffer(
                                     tempFile(name).c_str(), handles.window)));
    }
    char* text = nullptr;
    int length = 0;
    pn_get_last_error(&text, &length);
    std::printf("text %s\n", text && length > 0 ? "taken" : "missing");
    std::free(text);
    std::printf("destroy plot %d\n", static_cast<int>(pn_destroy_plot(handles.plot)));
    std::printf("destroy image %d\n", static_cast<int>(pn_destroy_image(handles.image)));
    std::printf("destroy window %d\n", static_cast<int>(pn_destroy_window(handles.window)));
    std::printf("destroy chart %d\n", static_cast<int>(pn_destroy_chart(handles.chart)));
    std::printf("destroy font %d\n", static_cast<int>(pn_destroy_font(handles.font)));
    std::fflush(stdout);
}

void makeHandles() {
    pn_create_window(&handles.window, 64, 64, "handles", nullptr, true);
    pn_create_font(&handles.font);
    pn_load_system_font(handles.font, "Vera");
    pn_set_window_font(handles.window, handles.font);
    pn_create_chart(&handles.chart, PN_CHART_2D);
    pn_create_plot(&handles.plot, 4, PN_FLOAT, PN_CHART_2D, PN_PLOT_LINE,
                   PN_MARKER_NONE);
    pn_create_image(&handles.image, 4, 4, PN_RGBA, PN_FLOAT);
    pn_draw_chart(handles.window, handles.chart);
    pn_draw_image(handles.window, handles.image, true);
    pn_save_window_framebuffer(tempFile("released-at-exit.bmp").c_str(),
                               handles.window);
    // Refused: its text stays stored when main returns.
    pn_setup_window_grid(0, 0, handles.window);
}

}  // namespace

int main() {
    if (caseIs("global window")) {
        globalWindow->swapBuffers();
    } else if (caseIs("static unique_ptr")) {
        staticWindow.reset(new plenx::Window(64, 64, "static", nullptr, true));
        staticWindow->swapBuffers();
    } else if (caseIs("exit handler")) {
        std::atexit([] {
            delete exitWindow;
            say("released");
        });
        exitWindow = new plenx::Window(64, 64, "handler", nullptr, true);
        exitWindow->swapBuffers();
    } else if (caseIs("every class, window released first")) {
        makeEveryObject(true);
    } else if (caseIs("every class, window released last")) {
        makeEveryObject(false);
    } else if (caseIs("C handles")) {
        std::atexit(releaseHandles);
        makeHandles();
    } else if (caseIs("window released on another thread first")) {
        staticWindow.reset(new plenx::Window(64, 64, "static", nullptr, true));
        std::thread([] {
            plenx::Window passing(64, 64, "passing", nullptr, true);
            passing.swapBuffers();
        }).join();
        staticWindow->swapBuffers();
    } else {
        say("no such case");
        return 2;
    }
    say("main done");
    return 0;
}
