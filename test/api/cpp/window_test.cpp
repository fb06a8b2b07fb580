// plenx::Window and the renderable classes going out of scope: the window
// on the X display and the OpenGL buffers of a renderable are gone once the
// last object referring to them is, whichever way it was made or shared.

#include <support/cppapi.hpp>

#include <plenx.h>
#include <plenx.hpp>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Other test processes share the display, and a window of theirs listed by
// XQueryTree may be gone by the time its name is asked for. Xlib's default
// handler would end this process on that BadWindow; a window gone is simply
// not one of ours.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// How many top-level windows on the X display carry `title`, asked over a
// connection of the test's own.
int windowsTitled(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const auto previousHandler = XSetErrorHandler(ignoreXError);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    int found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children,
                   &count)) {
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                found += title == name;
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return found;
}

// A title no other window of any test process has.
std::string uniqueTitle(const char* what) {
    static int made = 0;
    return std::string("scope ") + what + " " + std::to_string(::getpid()) + " " +
           std::to_string(made++);
}

struct ScopeCase {
    const char* name;
    // Makes windows titled `title` (all referring to one window), checks
    // them as it goes, and lets them all go before it returns.
    std::function<void(const std::string& title)> live;
};

std::ostream& operator<<(std::ostream& os, const ScopeCase& c) { return os << c.name; }

plenx::Window* open(const std::string& title) {
    return new plenx::Window(64, 48, title.c_str(), nullptr, true);
}

const ScopeCase SCOPE_CASES[] = {
    {"a window in a scope",
     [](const std::string& title) {
         plenx::Window window(64, 48, title.c_str(), nullptr, true);
         EXPECT_EQ(windowsTitled(title), 1);
     }},
    {"a copy outlives the window it was made from",
     [](const std::string& title) {
         plenx::Window* original = open(title);
         const plenx::Window copy(*original);
         delete original;
         EXPECT_EQ(windowsTitled(title), 1) << "the copy still refers to it";
     }},
    {"a window assigned over lets its own window go",
     [](const std::string& title) {
         plenx::Window window(64, 48, title.c_str(), nullptr, true);
         const std::string otherTitle = title + " other";
         plenx::Window other(64, 48, otherTitle.c_str(), nullptr, true);
         window = other;
         EXPECT_EQ(windowsTitled(title), 0);
         EXPECT_EQ(windowsTitled(otherTitle), 1);
     }},
    {"a window drawn on a thread that has ended",
     [](const std::string& title) {
         plenx::Window window(64, 48, title.c_str(), nullptr, true);
         plenx::Chart chart(PN_CHART_2D);
         std::thread([&] { window.draw(chart); }).join();
         EXPECT_EQ(windowsTitled(title), 1);
     }},
    {"a window released while a thread had it selected, the thread ending later",
     [](const std::string& title) {
         plenx::Window* window = open(title);
         std::promise<void> selected;
         std::promise<void> released;
         std::thread thread([&] {
             window->makeCurrent();
             selected.set_value();
             released.get_future().wait();
         });
         selected.get_future().wait();
         delete window;
         released.set_value();
         thread.join();
     }},
};

class CppWindowScope : public ::testing::TestWithParam<ScopeCase> {};

}  // namespace

TEST_P(CppWindowScope, WindowIsGoneWithItsLastObject) {
    const std::string title = uniqueTitle("window");
    GetParam().live(title);
    EXPECT_EQ(windowsTitled(title), 0);
    EXPECT_EQ(windowsTitled(title + " other"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, CppWindowScope, ::testing::ValuesIn(SCOPE_CASES),
    [](const ::testing::TestParamInfo<ScopeCase>& info) {
        return plenx::test::caseName(info.param.name);
    });

namespace {

// Whether `name` is a buffer of the context current on this thread, asked
// as a caller holding the window's native context would: through GLX.
bool isBuffer(const unsigned name) {
    using GetProc = void* (*)(const unsigned char*);
    using IsBuffer = unsigned char (*)(unsigned);
    static const auto getProc =
        reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
    static const auto isBufferCall = getProc ? reinterpret_cast<IsBuffer>(getProc(
                                                   reinterpret_cast<const unsigned char*>(
                                                       "glIsBuffer")))
                                             : nullptr;
    EXPECT_NE(isBufferCall, nullptr);
    return isBufferCall && isBufferCall(name) != 0;
}

struct RenderableCase {
    const char* name;
    // Makes an object in a scope with a window current, returns the name
    // of its main buffer after checking that it is one; the object is gone
    // when it returns.
    std::function<unsigned()> scoped;
};

std::ostream& operator<<(std::ostream& os, const RenderableCase& c) {
    return os << c.name;
}

template <typename Make>
unsigned bufferOfScoped(Make make) {
    const auto object = make();
    const unsigned buffer = object.vertices();
    EXPECT_TRUE(isBuffer(buffer));
    return buffer;
}

const RenderableCase RENDERABLE_CASES[] = {
    {"plot", [] { return bufferOfScoped([] { return plenx::Plot(4, plenx::FLOAT); }); }},
    {"histogram",
     [] { return bufferOfScoped([] { return plenx::Histogram(4, plenx::FLOAT); }); }},
    {"surface",
     [] { return bufferOfScoped([] { return plenx::Surface(2, 2, plenx::FLOAT); }); }},
    {"vector field",
     [] { return bufferOfScoped([] { return plenx::VectorField(4, plenx::FLOAT); }); }},
    {"image",
     [] {
         const plenx::Image image(4, 4, PN_RGBA, plenx::FLOAT);
         EXPECT_TRUE(isBuffer(image.pixels()));
         return image.pixels();
     }},
    {"chart holding a plot whose own object went first",
     [] {
         plenx::Chart chart(PN_CHART_2D);
         const unsigned buffer = chart.plot(4, plenx::FLOAT).vertices();
         EXPECT_TRUE(isBuffer(buffer)) << "the chart keeps the plot";
         return buffer;
     }},
};

class CppRenderableScope : public ::testing::TestWithParam<RenderableCase> {};

}  // namespace

TEST_P(CppRenderableScope, BuffersAreGoneWithTheLastObject) {
    plenx::Window window(64, 48, "renderable scope", nullptr, true);
    const unsigned buffer = GetParam().scoped();
    ASSERT_NE(buffer, 0u);
    EXPECT_FALSE(isBuffer(buffer));
}

INSTANTIATE_TEST_SUITE_P(EveryClass, CppRenderableScope,
                         ::testing::ValuesIn(RENDERABLE_CASES),
                         [](const ::testing::TestParamInfo<RenderableCase>& info) {
                             return plenx::test::caseName(info.param.name);
                         });
