#include <backend/opengl/window_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/colormap_impl.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_impl.hpp>
#include <backend/opengl/glfw/window.hpp>

#include <FreeImage.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plenx {
namespace opengl {

namespace {

// Colour of grid-cell titles.
constexpr float KA_BLUE[4] = {0.0588f, 0.1137f, 0.2745f, 1.0f};

const char* const CTOR_TEXT =
    "plenx::opengl::window_impl::window_impl(int, int, const char *, "
    "std::weak_ptr<plenx::opengl::window_impl>, bool)";

// Why a renderable is refused by a window whose context does not share
// objects with the one it was made in.
const char* const SHARED_OBJECTS =
    "made in a window that shares objects with this one";

const char* const SAVE_FUNCTION =
    "void plenx::opengl::window_impl::saveFrameBuffer(const char *)";

// FreeImage is initialised on the first save and released at exit.
struct FI_Manager {
    FI_Manager() { FreeImage_Initialise(FALSE); }
    ~FI_Manager() { FreeImage_DeInitialise(); }
};

void FI_Init() { static FI_Manager manager; }

void FreeImageErrorHandler(FREE_IMAGE_FORMAT format, const char* message) {
    (void)format;
    std::printf("FreeImage Error Handler: %s\n", message);
    std::fflush(stdout);
}

// The save's own reports, in the form of FreeImage's: the path and the
// system's reason, however long the path is.
void reportFileError(const char* what, const std::string& path) {
    std::printf("FreeImage Error Handler: %s %s: %s\n", what, path.c_str(),
                std::strerror(errno));
    std::fflush(stdout);
}

// FreeImage reads and writes through stdio streams that the save opens
// itself: it never sees the path. A failed write is seen by the stream.
unsigned readFile(void* buffer, unsigned size, unsigned count, fi_handle file) {
    return static_cast<unsigned>(
        std::fread(buffer, size, count, static_cast<FILE*>(file)));
}
unsigned writeFile(void* buffer, unsigned size, unsigned count,
                   fi_handle file) {
    return static_cast<unsigned>(
        std::fwrite(buffer, size, count, static_cast<FILE*>(file)));
}
int seekFile(fi_handle file, long offset, int origin) {
    return std::fseek(static_cast<FILE*>(file), offset, origin);
}
long tellFile(fi_handle file) { return std::ftell(static_cast<FILE*>(file)); }

FreeImageIO stdioCalls() {
    FreeImageIO io;
    io.read_proc = readFile;
    io.write_proc = writeFile;
    io.seek_proc = seekFile;
    io.tell_proc = tellFile;
    return io;
}

// The format of the file at `path`: an existing regular file's content
// decides, then the extension of the name. Nothing but a regular file is
// opened (a pipe would wait for a writer), and what was opened is checked
// again, in case the name changed hands in between.
FREE_IMAGE_FORMAT formatOf(const char* path) {
    struct stat info;
    if (::stat(path, &info) == 0 && S_ISREG(info.st_mode)) {
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        FILE* file = nullptr;
        if (fd >= 0) {
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
                file = ::fdopen(fd, "rb");
            if (!file) ::close(fd);
        }
        if (file) {
            FreeImageIO io = stdioCalls();
            const FREE_IMAGE_FORMAT format =
                FreeImage_GetFileTypeFromHandle(&io, file, 0);
            std::fclose(file);
            if (format != FIF_UNKNOWN) return format;
        }
    }
    // Only the extension is handed over, and only one that names a format.
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot) > 16) return FIF_UNKNOWN;
    return FreeImage_GetFIFFromFilename((std::string("frame") + dot).c_str());
}

// The name of the file a save through `path` writes: the path with its
// links followed, also a last link that names no file yet (the save
// creates the file it names).
std::string savedName(const char* path) {
    if (char* resolved = ::realpath(path, nullptr)) {
        std::string name = resolved;
        std::free(resolved);
        return name;
    }
    std::string name = path;
    std::vector<char> link(PATH_MAX);
    for (int hops = 0; hops < 40; ++hops) {  // the system's own limit
        const ssize_t length =
            ::readlink(name.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) == link.size()) break;
        std::string next(link.data(), static_cast<size_t>(length));
        const size_t slash = name.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = name.substr(0, slash + 1) + next;
        name = next;
    }
    return name;
}

// The folder a save makes its new file in, open for the calls made
// relative to it: the new file's name counts against the system's limits
// alone, not with the folder's path, so that any path that opens can be
// saved to. It is opened for reading where the caller may read it, so that
// its names can be flushed to the disk; a folder the caller may write and
// search but not list is opened as a path alone.
struct Folder {
    int fd = -1;
    bool flushable = true;

    explicit Folder(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            flushable = false;
        }
    }
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// Opens a new file for the save in `folder`, with a short name of its own,
// readable as a new file at the target would be (0666 less the umask).
FILE* openTemporary(const int folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".plenx-save-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++);
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FILE* file = ::fdopen(fd, "wb");
            if (!file) {
                const int error = errno;
                ::close(fd);
                ::unlinkat(folder, name.c_str(), 0);
                errno = error;
            }
            return file;
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// Writes the bitmap from the start of `file` and closes it. A regular file
// is cut where the bitmap ends and flushed to the disk, so that what is
// renamed into place after a power cut is not empty. Returns 0, or the
// first failure's reason.
int writeAndClose(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, FILE* file,
                  const bool regular) {
    // The first failure's reason is kept; the file is closed in any case.
    FreeImageIO io = stdioCalls();
    errno = 0;
    int error = 0;
    if (FreeImage_SaveToHandle(format, bitmap, &io, file, 0) != TRUE ||
        std::ferror(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fflush(file) != 0 && error == 0) error = errno;
    if (regular && error == 0) {
        const int fd = ::fileno(file);
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd, end) != 0 || ::fsync(fd) != 0)
            error = errno;
    }
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

// After the rename, the folder is flushed to the disk, so that the new name
// survives a power cut. The new file is whole in its place by then and the
// old one gone: a failed flush does not make the save a failed one (which
// would tell the caller the old file is there), but its reason is printed,
// as the save's other reasons are. A folder its file system does not flush
// (EINVAL, EROFS) is no failure.
void flushFolder(const Folder& folder, const std::string& target) {
    if (!folder.flushable || ::fsync(folder.fd) == 0 || errno == EINVAL ||
        errno == EROFS) {
        return;
    }
    reportFileError("cannot flush the folder of", target);
}

// Where writing a new file to rename over the target stopped. NOT_THERE:
// the target's name does not lead back to the file that was opened.
enum class Replaced { DONE, NOT_THERE, NOT_MADE, NOT_WRITTEN, NOT_RENAMED };

// Writes the bitmap into a new file beside `target`, then renames it over
// the target: a new file, or the regular file `old`, whose mode, and owner
// and group where the caller may set them, the new file takes. On failure
// the new file is removed and `error` holds the reason.
Replaced replaceWhole(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap,
                      const std::string& target, const struct stat* old,
                      int& error) {
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                 : target.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? target : target.substr(slash + 1);
    // A folder gone since the file was opened leaves its name leading
    // nowhere; one that cannot be opened otherwise (no descriptor left)
    // makes no new file.
    const Folder folder(directory);
    if (folder.fd < 0) {
        error = errno;
        return old && (error == ENOENT || error == ENOTDIR)
                   ? Replaced::NOT_THERE
                   : Replaced::NOT_MADE;
    }
    if (old) {
        // A name that does not lead back to the file opened (a name in
        // /proc of a file whose folder was covered by a mount since) gets
        // no new file.
        struct stat named;
        if (::fstatat(folder.fd, name.c_str(), &named, 0) != 0) {
            error = errno;
            return error == ENOENT || error == ENOTDIR || error == ELOOP
                       ? Replaced::NOT_THERE
                       : Replaced::NOT_MADE;
        }
        if (named.st_dev != old->st_dev || named.st_ino != old->st_ino)
            return Replaced::NOT_THERE;
    }
    std::string written;
    FILE* file = openTemporary(folder.fd, written);
    if (!file) {
        error = errno;
        return Replaced::NOT_MADE;
    }
    if (old) {
        // Owner first: a change of owner clears the set-id bits of the mode.
        const int fd = ::fileno(file);
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        ::fchmod(fd, old->st_mode & 07777);
    }
    error = writeAndClose(format, bitmap, file, true);
    Replaced result = Replaced::NOT_WRITTEN;
    if (error == 0) {
        if (::renameat(folder.fd, written.c_str(), folder.fd,
                       name.c_str()) == 0) {
            flushFolder(folder, target);
            return Replaced::DONE;
        }
        error = errno;
        result = Replaced::NOT_RENAMED;
    }
    ::unlinkat(folder.fd, written.c_str(), 0);
    return result;
}

// Writes the bitmap to `path`; returns whether the file was written. A
// link is written through: the file it names is replaced, or made, and the
// link stays. A regular file is written whole into a new file beside it,
// every write, the flush to the disk and the close checked, then renamed
// over it, so that a failure leaves the file there as it was. It is written
// in place, where a failed write can damage it, only when it has other
// names (hard links, which all get the new picture), when its name does
// not lead back to it, or when the folder refuses this caller a new file
// or the new file's taking its place (a folder the caller may not write, a
// sticky folder). Any other reason a new file cannot be made (no room, no
// inode, no descriptor) refuses the save. A device, or a pipe with a
// reader, is written directly. A file the caller may not write, and a pipe
// without a reader, are refused at once.
bool writeWhole(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap,
                const char* path) {
    const std::string target = savedName(path);
    // The caller's right to write an existing file is the system's to
    // decide, by opening it.
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        reportFileError(errno == EISDIR ? "cannot write" : "cannot open",
                        target);
        return false;
    }
    struct stat existing;
    if (fd >= 0 &&
        (::fstat(fd, &existing) != 0 || ::fcntl(fd, F_SETFL, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        reportFileError("cannot open", target);
        return false;
    }

    int error = 0;
    if (fd < 0) {
        // A new file: whole or not at all.
        if (replaceWhole(format, bitmap, target, nullptr, error) ==
            Replaced::NOT_MADE) {
            errno = error;
            reportFileError("cannot open", target);
            return false;
        }
    } else {
        const bool regular = S_ISREG(existing.st_mode);
        bool inPlace = !regular || existing.st_nlink != 1;
        if (!inPlace) {
            // Where the folder refuses this caller a new file beside it, or
            // one that takes its place (in a sticky folder only the file's
            // owner may replace it), the file, which the caller may write,
            // is written in place; for any other reason it is kept.
            const Replaced replaced =
                replaceWhole(format, bitmap, target, &existing, error);
            inPlace = replaced == Replaced::NOT_THERE ||
                      ((replaced == Replaced::NOT_MADE ||
                        replaced == Replaced::NOT_RENAMED) &&
                       (error == EPERM || error == EACCES));
        }
        if (inPlace) {
            FILE* file = ::fdopen(fd, "wb");
            error = file ? writeAndClose(format, bitmap, file, regular) : errno;
            if (!file) ::close(fd);
        } else {
            ::close(fd);
        }
    }
    if (error == 0) return true;
    errno = error;
    reportFileError("cannot write", target);
    return false;
}

// Writes the bitmap as writeWhole does; PnError on failure.
void saveBitmap(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const char* path) {
    if (!writeWhole(format, bitmap, path)) {
        PN_THROW(SAVE_FUNCTION, "FreeImage Save Failed",
                 PN_ERR_FREEIMAGE_SAVE_FAILED);
    }
}

}  // namespace

// The context a window found current when it started to work, to be made
// current again when it is done.
struct window_impl::Previous {
    GLFWwindow* glfw;
    CurrentContext record;

    /// What this thread has selected now: nothing, when the window it
    /// selected has been destroyed since.
    static Previous now() {
        return {selectedWindowGone() ? nullptr : wtk::currentContextWindow(),
                currentContext()};
    }
};

int getNextUniqueId() {
    static int wndUnqIdTracker = 0;
    static std::mutex wndUnqIdMutex;
    std::lock_guard<std::mutex> lock(wndUnqIdMutex);
    return wndUnqIdTracker++;
}

void MakeContextCurrent(const window_impl* window) {
    if (!window) return;
    window->widget->makeContextCurrent();
    useBinding();
    setCurrentContext(window, window->windowId, window->group, window->alive);
}

void renderToViewport(AbstractRenderable& renderable, const int windowId,
                      const int x, const int y, const int width,
                      const int height) {
    const char* const function =
        "void plenx::opengl::renderToViewport(plenx::opengl::"
        "AbstractRenderable &, int, int, int, int, int)";
    if (width < 0 || height < 0) {
        PN_THROW_ARG(function, width < 0 ? 4 : 5, "width >= 0 && height >= 0");
    }
    // The far edges are pixels of the window too, ints like the origin:
    // whatever is drawn inside the viewport (a chart's plot area, its
    // margins added to the origin) then stays inside the ints.
    const bool pastRight = int64_t{x} + width > INT_MAX;
    if (pastRight || int64_t{y} + height > INT_MAX) {
        PN_THROW_ARG(function, pastRight ? 4 : 5,
                     "x + width <= INT_MAX && y + height <= INT_MAX");
    }
    requireContext();
    // The renderable keeps its vertex arrays under the window's id: they
    // must be made in that window's own context, the one current here.
    if (currentContext().windowId != windowId) {
        PN_THROW_ARG(function, 1,
                     "the window whose context is current on this thread");
    }
    if (!renderable.drawableIn(currentContext().group.get())) {
        PN_THROW_ARG(function, 0, SHARED_OBJECTS);
    }
    glViewport(x, y, width, height);
    renderable.render(windowId, x, y, width, height, IDENTITY, IDENTITY);
}

window_impl::window_impl(int width, int height, const char* title,
                         std::weak_ptr<window_impl> share, bool invisible)
    : windowId(getNextUniqueId()) {
    std::shared_ptr<ShareGroup> joined;
    {
        // The share window is held only while the new context is made.
        std::shared_ptr<window_impl> source = share.lock();
        widget = std::make_unique<wtk::Widget>(
            width, height, title ? title : "",
            source ? source->widget.get() : nullptr,
                                 invisible);
        if (source) joined = source->group;
    }
    // GLFW has started now, so its current context can be asked for.
    const Previous previous = Previous::now();
    try {
        group = joined ? joined : std::make_shared<ShareGroup>();
        registerLiveWindow(windowId);
        ++group->windowCount;
        counted = true;

        widget->makeContextCurrent();
        useBinding();
        setCurrentContext(this, windowId, group, alive);

        contextHandle = widget->getGLContextHandle();
        displayHandle = widget->getDisplayHandle();
        if (!widget->learnLargestSide()) {
            PN_THROW(CTOR_TEXT, "Framebuffer larger than OpenGL draws to",
                     PN_ERR_OPENGL);
        }

        if (!group->colorMaps) group->colorMaps = std::make_shared<colormap_impl>();
        colorMaps = group->colorMaps;

        widget->resizePixelBuffers();
        setColorMap(PN_CMAP_DEFAULT);
        glEnable(GL_MULTISAMPLE);

        font = std::make_shared<font_impl>();
        font->loadSystemFont("Vera");

        glEnable(GL_DEPTH_TEST);
        CheckGL("End window_impl::window_impl");
    } catch (...) {
        release(previous);
        throw;
    }
}

window_impl::~window_impl() {
    const Previous previous = Previous::now();
    release(previous);
}

void window_impl::release(const Previous& previous) noexcept {
    // Another thread has the context selected and this one does not: the
    // context is not made current here too. The driver holds the window's
    // framebuffer once for each thread that makes the context current, but
    // lets go of it only once when they release it, so a second binding
    // would keep it (megabytes) after the window is gone. The objects go as
    // those of a window whose context is current elsewhere: now where the
    // context current here shares them, otherwise with the contexts.
    const bool selectedHere = currentContext().alive == alive;
    if (!selectedHere && alive->selectors.load() > 0) {
        releaseObjects();
        // The GLFW window stays, hidden, until the last of those threads
        // lets go of it (or they all did meanwhile).
        handOverWindow(alive, widget->detachWindow());
        widget.reset();
        unregisterLiveWindow(windowId);
        return;
    }

    GLFWwindow* const own = widget->glfwWindow;

    // Objects go in this window's own context: its read-back buffer and
    // font, and what the share group holds once its last window goes.
    MakeContextCurrent(this);
    releaseObjects();
    // Another thread still has the context selected: the GLFW window stays,
    // hidden, until that thread selects another context.
    if (alive->selectors.load() > 1) alive->orphan.store(widget->detachWindow());
    // Deletes the read-back buffer, then the GLFW window with its context;
    // threads that selected it see that it is gone.
    widget.reset();
    alive->alive.store(false);

    const bool wasOwn = previous.record.window == this ||
                        previous.record.windowId == windowId;
    if (previous.glfw && previous.glfw != own) {
        wtk::makeContextWindowCurrent(previous.glfw);
        if (wasOwn) {
            clearCurrentContext();
        } else {
            setCurrentContext(previous.record.window, previous.record.windowId,
                              previous.record.group, previous.record.alive);
        }
    } else {
        // Nothing was current, or this window was: nothing is now.
        wtk::makeContextWindowCurrent(nullptr);
        clearCurrentContext();
    }
    unregisterLiveWindow(windowId);
}

void window_impl::releaseObjects() noexcept {
    font.reset();
    colorMaps.reset();
    if (counted) {
        counted = false;
        if (--group->windowCount == 0) {
            group->colorMaps.reset();
            std::lock_guard<std::mutex> lock(group->chartFontMutex);
            group->chartFont.reset();
        }
    }
    releaseScreenQuad(windowId);
}

void window_impl::setFont(const std::shared_ptr<font_impl>& newFont) {
    // The titles are drawn in this window's context: a font whose objects
    // live in another share group would draw with names that mean nothing
    // (or something else) here.
    if (newFont && !newFont->drawableIn(group.get())) {
        PN_THROW_ARG("void plenx::opengl::window_impl::setFont(const "
                     "std::shared_ptr<plenx::opengl::font_impl> &)",
                     0, SHARED_OBJECTS);
    }
    font = newFont;
}

void window_impl::setTitle(const char* title) {
    if (title) widget->setTitle(title);
}

void window_impl::setPos(int x, int y) { widget->setPos(x, y); }

void window_impl::setSize(unsigned width, unsigned height) {
    // Sizes X or OpenGL would refuse, or abort the process on, never reach
    // them.
    const unsigned largest = static_cast<unsigned>(widget->maxSide);
    if (width < 1 || width > largest || height < 1 || height > largest) {
        const std::string expected =
            "width and height from 1 to " + std::to_string(largest);
        PN_THROW_ARG(
            "void plenx::opengl::window_impl::setSize(unsigned int, unsigned int)",
            width < 1 || width > largest ? 0 : 1, expected.c_str());
    }
    widget->setSize(width, height);
}

void window_impl::setColorMap(const int cmap) {
    colorMapBuffer = colorMaps->cmapUniformBufferId(cmap);
    colorMapLength = colorMaps->cmapLength(cmap);
}

int window_impl::width() const { return widget->frameWidth; }

int window_impl::height() const { return widget->frameHeight; }

void window_impl::getGrid(int* rows, int* cols) const {
    *rows = widget->rows;
    *cols = widget->cols;
}

void window_impl::hide() { widget->hide(); }

void window_impl::show() { widget->show(); }

bool window_impl::close() const { return widget->close(); }

void window_impl::grid(int rows, int cols) {
    // A grid is set whole or not at all: the counts are checked before
    // anything changes. Setting it allocates nothing (cells keep a view of
    // their own only once the mouse moves them).
    const char* const function =
        "void plenx::opengl::window_impl::grid(int, int)";
    if (rows < 1 || cols < 1) {
        PN_THROW_ARG(function, rows < 1 ? 0 : 1, "rows > 0 && columns > 0");
    }
    widget->updateFramebufferSize();
    if (rows > widget->frameHeight || cols > widget->frameWidth) {
        PN_THROW_ARG(function, rows > widget->frameHeight ? 0 : 1,
                     "cells of at least one pixel: rows <= framebuffer height "
                     "&& columns <= framebuffer width");
    }
    widget->setGrid(rows, cols);

    MakeContextCurrent(this);
    glViewport(0, 0, widget->frameWidth, widget->frameHeight);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void window_impl::draw(const std::shared_ptr<AbstractRenderable>& renderable) {
    CheckGL("Begin window_impl::draw");
    MakeContextCurrent(this);
    if (!renderable->drawableIn(group.get())) {
        PN_THROW_ARG("void plenx::opengl::window_impl::draw(const "
                     "std::shared_ptr<plenx::opengl::AbstractRenderable> &)",
                     0, SHARED_OBJECTS);
    }
    widget->resetCloseFlag();
    // The framebuffer's size now, asked once per frame (a round trip to the
    // window system): the frame is drawn and read back at it.
    widget->updateFramebufferSize();
    widget->ensurePixelBuffer();

    glViewport(0, 0, widget->frameWidth, widget->frameHeight);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    renderable->setColorMapUBOParams(colorMapBuffer, colorMapLength);
    // A renderable that neither writes nor tests depth (an image) is drawn
    // with the test off: over a freshly cleared buffer it would always pass.
    const CapabilityScope depth(GL_DEPTH_TEST, renderable->usesDepthTest());
    const wtk::Widget::CellView& first = widget->cellView(0);
    renderable->render(windowId, 0, 0, widget->frameWidth, widget->frameHeight,
                       first.view, first.orientation);

    widget->swapBuffers();
    widget->pollEvents();
    CheckGL("End window_impl::draw");
}

void window_impl::draw(int row, int col,
                       const std::shared_ptr<AbstractRenderable>& renderable,
                       const char* title) {
    CheckGL("Begin window_impl::draw(row, column)");
    const char* const function =
        "void plenx::opengl::window_impl::draw(int, int, const "
        "std::shared_ptr<plenx::opengl::AbstractRenderable> &, const char *)";
    if (row < 0 || row >= widget->rows || col < 0 || col >= widget->cols) {
        PN_THROW_ARG(function, (row < 0 || row >= widget->rows) ? 0 : 1,
                     "row and column inside the grid");
    }
    MakeContextCurrent(this);
    if (!renderable->drawableIn(group.get())) {
        PN_THROW_ARG(function, 2, SHARED_OBJECTS);
    }
    widget->resetCloseFlag();

    const int cellW = widget->cellWidth;
    const int cellH = widget->cellHeight;
    const int x = col * cellW;
    const int y = (widget->rows - 1 - row) * cellH;
    const size_t cell = static_cast<size_t>(row) * widget->cols + col;

    // The drawing area leaves 2% of the cell at the left, right and bottom
    // and 10% at the top, where the title goes.
    const int px = static_cast<int>(0.02f * static_cast<float>(cellW));
    const int py = static_cast<int>(0.02f * static_cast<float>(cellH));
    const int pt = static_cast<int>(0.06f * static_cast<float>(cellH));
    const int areaX = x + px;
    const int areaY = y + py;
    const int areaW = cellW - 2 * px;
    const int areaH = cellH - 2 * pt;

    glViewport(areaX, areaY, areaW, areaH);
    {
        const ScissorScope clip(areaX, areaY, areaW, areaH);
        renderable->setColorMapUBOParams(colorMapBuffer, colorMapLength);
        const CapabilityScope depth(GL_DEPTH_TEST,
                                    renderable->usesDepthTest());
        const wtk::Widget::CellView& view = widget->cellView(cell);
        renderable->render(windowId, areaX, areaY, areaW, areaH, view.view,
                           view.orientation);
    }
    glViewport(x, y, cellW, cellH);

    if (title && font) {
        const float pos[2] = {static_cast<float>(cellW) / 3.0f,
                              static_cast<float>(cellH) * 0.92f};
        font->setOthro2D(cellW, cellH);
        font->render(windowId, pos, KA_BLUE, title, 16, false);
    }
    CheckGL("End window_impl::draw(row, column)");
}

void window_impl::swapBuffers() {
    MakeContextCurrent(this);
    // The framebuffer may have changed size since the last callback (which
    // comes with the next poll): read it back at the size it has now.
    widget->updateFramebufferSize();
    widget->swapBuffers();
    widget->pollEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void window_impl::saveFrameBuffer(const char* path) {
    if (!path) PN_THROW_ARG(SAVE_FUNCTION, 0, "pFullPath != NULL");

    FI_Init();
    FreeImage_SetOutputMessage(FreeImageErrorHandler);

    // An existing file's content decides before the file name does.
    const FREE_IMAGE_FORMAT format = formatOf(path);
    if (format == FIF_UNKNOWN) {
        PN_THROW(SAVE_FUNCTION, "Freeimage: unrecognized image format",
                 PN_ERR_FREEIMAGE_UNKNOWN_FORMAT);
    }
    if (format != FIF_BMP && format != FIF_PNG) {
        PN_THROW(SAVE_FUNCTION, "Supports only bmp and png as of now",
                 PN_ERR_FREEIMAGE_SAVE_FAILED);
    }

    // A framebuffer resized since the last frame gets a new, empty
    // read-back buffer of its size.
    MakeContextCurrent(this);
    widget->ensurePixelBuffer();
    const int w = widget->frameWidth;
    const int h = widget->frameHeight;

    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> bitmap(
        FreeImage_Allocate(w, h, 32, 0, 0, 0), [](FIBITMAP* b) {
            FreeImage_Unload(b);
        });
    if (!bitmap) {
        PN_THROW(SAVE_FUNCTION, "Freeimage: allocation failed",
                 PN_ERR_FREEIMAGE_BAD_ALLOC);
    }
    const size_t pitch = FreeImage_GetPitch(bitmap.get());
    BYTE* const scanline0 = FreeImage_GetBits(bitmap.get());

    const size_t rowBytes = static_cast<size_t>(w) * 4;
    if (!widget->holdsFrame) {
        // Nothing presented at this size yet: an all-zero frame.
        for (int r = 0; r < h; ++r)
            std::memset(scanline0 + static_cast<size_t>(r) * pitch, 0,
                        rowBytes);
        saveBitmap(format, bitmap.get(), path);
        return;
    }

    glBindBuffer(GL_PIXEL_PACK_BUFFER, widget->pixelBuffer.get());
    const auto* source = static_cast<const uint8_t*>(
        glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (!source) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        PN_THROW(SAVE_FUNCTION, "Framebuffer read-back could not be mapped",
                 PN_ERR_OPENGL);
    }
    // Both sides keep the bottom row first. The read-back holds R, G, B, A
    // bytes (see Widget::swapBuffers); where that is not FreeImage's own
    // order (B, G, R, A on little-endian machines) each pixel's channels go
    // where FreeImage wants them.
    constexpr bool sameOrder = FI_RGBA_RED == 0 && FI_RGBA_GREEN == 1 &&
                               FI_RGBA_BLUE == 2 && FI_RGBA_ALPHA == 3;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = source + static_cast<size_t>(r) * rowBytes;
        BYTE* dst = scanline0 + static_cast<size_t>(r) * pitch;
        if (sameOrder) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (int j = 0; j < w; ++j, src += 4, dst += 4) {
            dst[FI_RGBA_RED] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_BLUE] = src[2];
            dst[FI_RGBA_ALPHA] = src[3];
        }
    }
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    saveBitmap(format, bitmap.get(), path);
}

}  // namespace opengl
}  // namespace plenx
