/*
 * Implements the C++ Window class on top of the backend window behind a pn_window handle.
 * Construction allocates a common::Window, optionally sharing with another window's backend
 * wrapper, and the destructor deletes that wrapper again. Most members forward to the backend
 * window through windowOf. The draw overloads instead go through the common::Window wrapper, with
 * the image or chart wrapper fetched from its handle. Every member except the destructor runs
 * inside convert, so failures arrive as a plenx::Error naming the member.
 */
#include <api/cpp/assign.hpp>
#include <api/cpp/frame.hpp>

#include <backend/chart.hpp>
#include <backend/font.hpp>
#include <backend/handle.hpp>
#include <backend/image.hpp>
#include <backend/window.hpp>

#include <plenx.hpp>

namespace plenx {

namespace {

// Reference into the wrapper's shared pointer; it is valid while the wrapper behind handle lives.
const std::shared_ptr<opengl::window_impl>& windowOf(const pn_window handle) {
    return getWindow(handle)->impl();
}

}  // namespace

Window::Window(int width, int height, const char* title, const Window* share,
               bool invisible)
    : handle(convert(PN_SITE("plenx::Window::Window(int, int, const char *, "
                             "const plenx::Window *, const bool)"),
                     [&] {
                         // A null share passes nullptr, otherwise the backend wrapper of share's
                         // handle; the title and sizes go to the backend unchecked here.
                         return getHandle(new common::Window(
                             width, height, title,
                             share ? getWindow(share->get()) : nullptr,
                             invisible));
                     })) {}

Window::Window(const Window& other)
    : handle(convert(PN_SITE("plenx::Window::Window(const plenx::Window &)"),
                     [&] {
                         return getHandle(new common::Window(other.get()));
                     })) {}

Window& Window::operator=(const Window& other) {
    convert(PN_SITE("plenx::Window &plenx::Window::operator=("
                    "const plenx::Window &)"),
            [&] { assignShared(handle, other.get(), getWindow); });
    return *this;
}

Window::~Window() { delete getWindow(handle); }

pn_window Window::get() const {
    return convert(PN_SITE("pn_window plenx::Window::get() const"),
                   [&] { return handle; });
}

void Window::setFont(Font* font) {
    convert(PN_SITE("void plenx::Window::setFont(plenx::Font *)"), [&] {
        // A null font is ignored and the call returns without error; otherwise the backend window
        // gets the font's shared implementation.
        if (font) windowOf(handle)->setFont(getFont(font->get())->impl());
    });
}

void Window::setTitle(const char* title) {
    convert(PN_SITE("void plenx::Window::setTitle(const char *)"),
            [&] { windowOf(handle)->setTitle(title); });
}

void Window::setPos(int x, int y) {
    convert(PN_SITE("void plenx::Window::setPos(int, int)"),
            [&] { windowOf(handle)->setPos(x, y); });
}

void Window::setSize(unsigned int width, unsigned int height) {
    convert(PN_SITE("void plenx::Window::setSize(unsigned int, unsigned int)"),
            [&] { windowOf(handle)->setSize(width, height); });
}

void Window::setColorMap(ColorMap colorMap) {
    convert(PN_SITE("void plenx::Window::setColorMap(ColorMap)"),
            [&] { windowOf(handle)->setColorMap(colorMap); });
}

long long Window::context() const {
    // The lambda's return type is spelled long long because convert returns exactly the type the
    // body returns; the backend's value is converted to it.
    return convert(PN_SITE("long long plenx::Window::context() const"),
                   [&]() -> long long { return windowOf(handle)->context(); });
}

long long Window::display() const {
    return convert(PN_SITE("long long plenx::Window::display() const"),
                   [&]() -> long long { return windowOf(handle)->display(); });
}

int Window::width() const {
    return convert(PN_SITE("int plenx::Window::width() const"),
                   [&] { return windowOf(handle)->width(); });
}

int Window::height() const {
    return convert(PN_SITE("int plenx::Window::height() const"),
                   [&] { return windowOf(handle)->height(); });
}

int Window::gridRows() const {
    return convert(PN_SITE("int plenx::Window::gridRows() const"), [&] {
        // Each call queries the grid again. Both outputs start at 0 and only the row count is
        // kept, just as gridCols keeps only the columns.
        int rows = 0, columns = 0;
        windowOf(handle)->getGrid(&rows, &columns);
        return rows;
    });
}

int Window::gridCols() const {
    return convert(PN_SITE("int plenx::Window::gridCols() const"), [&] {
        int rows = 0, columns = 0;
        windowOf(handle)->getGrid(&rows, &columns);
        return columns;
    });
}

void Window::hide() {
    convert(PN_SITE("void plenx::Window::hide()"),
            [&] { windowOf(handle)->hide(); });
}

void Window::show() {
    convert(PN_SITE("void plenx::Window::show()"),
            [&] { windowOf(handle)->show(); });
}

bool Window::close() {
    return convert(PN_SITE("bool plenx::Window::close()"),
                   [&] { return windowOf(handle)->close(); });
}

void Window::makeCurrent() {
    // Hands the raw backend window pointer to opengl::MakeContextCurrent; the shared pointer held
    // by the wrapper keeps that object alive.
    convert(PN_SITE("void plenx::Window::makeCurrent()"),
            [&] { opengl::MakeContextCurrent(windowOf(handle).get()); });
}

void Window::draw(const Image& image, const bool keepAspectRatio) {
    convert(PN_SITE("void plenx::Window::draw(const plenx::Image &, "
                    "const bool)"),
            [&] {
                // The whole-window draw takes the image wrapper by reference, whereas the
                // grid-cell overload below passes a pointer to it.
                getWindow(handle)->draw(*getImage(image.get()),
                                        keepAspectRatio);
            });
}

void Window::draw(const Chart& chart) {
    convert(PN_SITE("void plenx::Window::draw(const plenx::Chart &)"),
            [&] { getWindow(handle)->draw(*getChart(chart.get())); });
}

void Window::grid(int rows, int columns) {
    // Rows and columns go to the backend unchecked.
    convert(PN_SITE("void plenx::Window::grid(int, int)"),
            [&] { windowOf(handle)->grid(rows, columns); });
}

void Window::draw(int row, int column, const Image& image, const char* title,
                  const bool keepAspectRatio) {
    convert(PN_SITE("void plenx::Window::draw(int, int, const plenx::Image &, "
                    "const char *, const bool)"),
            [&] {
                // Draws the image into the cell at row, column with title, handing the backend a
                // pointer to the image wrapper.
                getWindow(handle)->draw(row, column, getImage(image.get()),
                                        title, keepAspectRatio);
            });
}

void Window::draw(int row, int column, const Chart& chart, const char* title) {
    convert(PN_SITE("void plenx::Window::draw(int, int, const plenx::Chart &, "
                    "const char *)"),
            [&] {
                // The same cell form for a chart, passing the chart wrapper by reference.
                getWindow(handle)->draw(row, column, *getChart(chart.get()),
                                        title);
            });
}

void Window::swapBuffers() {
    convert(PN_SITE("void plenx::Window::swapBuffers()"),
            [&] { windowOf(handle)->swapBuffers(); });
}

void Window::saveFrameBuffer(const char* fullPath) {
    // The path is passed to the backend as given.
    convert(PN_SITE("void plenx::Window::saveFrameBuffer(const char *)"),
            [&] { windowOf(handle)->saveFrameBuffer(fullPath); });
}

}  // namespace plenx
