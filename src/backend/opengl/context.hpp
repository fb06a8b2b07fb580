#pragma once

// Which OpenGL context this thread has selected through the library, and the
// release of OpenGL names in the context they belong to.
//
// Buffers, textures, programs and shaders belong to a share group (the
// contexts of windows made to share objects); vertex array objects belong to
// one window's context. A name is deleted only while its own context (or one
// of its group) is current. Otherwise its deletion waits until that window or
// group is current again, and is dropped when the window or group is gone.

#include <backend/opengl/gl.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GLFWwindow;

namespace glbinding {
class AbstractFunction;
}

namespace plenx {
namespace opengl {

class window_impl;
class colormap_impl;
class font_impl;
struct FontFace;
class ShaderProgram;

/// The windows whose contexts share objects, and what they share.
struct ShareGroup {
    ShareGroup();
    ~ShareGroup();
    ShareGroup(const ShareGroup&) = delete;
    ShareGroup& operator=(const ShareGroup&) = delete;

    const int id;
    /// Live windows of the group. The last one to go releases what the
    /// group shares while its own context is still current.
    std::atomic<int> windowCount{0};
    /// Colour maps of every window of the group.
    std::shared_ptr<colormap_impl> colorMaps;
    /// Font of every chart drawn in the group, made on first use.
    std::shared_ptr<font_impl> chartFont;
    std::mutex chartFontMutex;
    /// What the group's fonts share while one of them uses it: each font
    /// file rasterised once (by path), and the program that draws text.
    std::map<std::string, std::weak_ptr<const FontFace>> fontFaces;
    std::weak_ptr<const ShaderProgram> fontProgram;
    std::mutex fontMutex;
};

/// What a window shares with the threads that select its context: whether
/// the window still exists (cleared when it is destroyed, on whatever
/// thread), how many threads have its context selected, and the toolkit
/// window kept for them when it was destroyed while another thread had it
/// selected. That thread's toolkit still refers to the toolkit window, so
/// it is destroyed only when the last thread that selected it selects
/// another context (or none).
struct ContextLife {
    std::atomic<bool> alive{true};
    std::atomic<int> selectors{0};
    std::atomic<GLFWwindow*> orphan{nullptr};
};
using Liveness = std::shared_ptr<ContextLife>;

/// The context selected on the calling thread.
struct CurrentContext {
    const window_impl* window = nullptr;
    int windowId = -1;
    std::shared_ptr<ShareGroup> group;
    Liveness alive;  // of the window; null when none owns the context
};

/// The record of this thread: an empty one (window id -1) when none is
/// selected, or when the selected window has been destroyed since. A thread
/// that ends lets go of what its record holds; the main thread's record is
/// never destroyed, so objects released after main returns still find it.
const CurrentContext& currentContext();

/// Whether the window whose context this thread selected last has been
/// destroyed since (on any thread).
bool selectedWindowGone();

/// Records the context just made current on this thread and runs the
/// deletions that waited for it. Called by the window code only.
void setCurrentContext(const window_impl* window, int windowId,
                       std::shared_ptr<ShareGroup> group,
                       Liveness alive = nullptr);

/// Forgets the record of this thread (no context is current any more).
void clearCurrentContext();

/// The window of `life` is gone: its toolkit window, handed over detached,
/// goes to the threads that have its context selected, and the last of
/// them to select another destroys it; when none has it selected any more,
/// it is destroyed now.
void handOverWindow(const Liveness& life, GLFWwindow* window);

/// Throws std::out_of_range (none of the library's error classes, so the
/// interfaces report PN_ERR_UNKNOWN with an empty text) when this thread
/// has no context selected, or selected the context of a window destroyed
/// since. Every OpenGL entry of the backend calls it.
void requireContext();

/// Points the OpenGL binding of the calling thread at the library's entry
/// points; called after making a context current, before any OpenGL call.
///
/// The binding keeps a record of every OpenGL function (its address and
/// its callback settings) for each context it is told about: about 45 kB a
/// context, kept until released, and glbinding 2.1.1 cannot release one
/// without breaking the records of the others. On GLX the addresses do not
/// depend on the context, so every context of the library uses one record,
/// made on the first call with the functions the library calls resolved:
/// nothing is kept per window, and threads only read those entries
/// afterwards.
void useBinding();

/// The functions useBinding resolves when it makes the record: every
/// OpenGL function the library calls.
const std::vector<glbinding::AbstractFunction*>& functionsResolvedAtOnce();

/// Window ids whose contexts exist; deletions for other ids are dropped.
void registerLiveWindow(int windowId);
void unregisterLiveWindow(int windowId);

enum class GLKind { Buffer, Texture, Program, Shader, Renderbuffer, VertexArray };

/// Deletes a share-group object now when its group is current, later when
/// the group is current again, or never when the group is gone.
void releaseShared(GLKind kind, GLuint name,
                   const std::weak_ptr<ShareGroup>& group);

/// Names of window `windowId` (vertex arrays) or of share group `groupId`
/// (everything else) whose deletion waits for their context: for tests.
size_t pendingVertexArrays(int windowId);
size_t pendingSharedNames(int groupId);

/// Deletes a vertex array object of window `windowId` now when that window's
/// context is current, later when it is, or never when the window is gone.
void releaseVertexArray(int windowId, GLuint name);

/// An owned share-group name (buffer, texture, program, shader or
/// renderbuffer).
template <GLKind K>
class GLObject {
  public:
    GLObject() = default;
    ~GLObject() { reset(); }
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;
    GLObject(GLObject&& other) noexcept
        : name(other.name), group(std::move(other.group)) {
        other.name = 0;
    }
    GLObject& operator=(GLObject&& other) noexcept {
        if (this != &other) {
            reset();
            name = other.name;
            group = std::move(other.group);
            other.name = 0;
        }
        return *this;
    }

    /// Takes ownership of a name made in the current context.
    static GLObject adopt(GLuint made) {
        GLObject object;
        object.name = made;
        object.group = currentContext().group;
        return object;
    }

    GLuint get() const { return name; }
    explicit operator bool() const { return name != 0; }

    void reset() {
        if (name) releaseShared(K, name, group);
        name = 0;
        group.reset();
    }

  private:
    GLuint name = 0;
    std::weak_ptr<ShareGroup> group;
};

using GLBuffer = GLObject<GLKind::Buffer>;
using GLTexture = GLObject<GLKind::Texture>;
using GLProgram = GLObject<GLKind::Program>;
using GLShader = GLObject<GLKind::Shader>;
using GLRenderbuffer = GLObject<GLKind::Renderbuffer>;

/// A new buffer of `size` bytes on `target`, without contents, left unbound.
/// A size that OpenGL could not allocate (GL_OUT_OF_MEMORY) is refused with
/// DimensionError (1001); the context's pending error flags are taken out.
GLBuffer createBuffer(GLenum target, size_t size, GLenum usage,
                      const void* data = nullptr);

/// Takes the current context's pending error flags out; whether one of
/// them was GL_OUT_OF_MEMORY (an allocation OpenGL refused).
bool takeOutOfMemory();

/// One vertex array object per window id, made on first use in that window.
class VaoMap {
  public:
    VaoMap() = default;
    ~VaoMap();
    VaoMap(const VaoMap&) = delete;
    VaoMap& operator=(const VaoMap&) = delete;

    /// Binds the object of `windowId`. A new one is made, bound, handed to
    /// `setup` to point its attributes, and left bound.
    template <typename Setup>
    GLuint bind(int windowId, Setup&& setup) {
        auto it = vaos.find(windowId);
        if (it != vaos.end()) {
            glBindVertexArray(it->second);
            return it->second;
        }
        dropGoneWindows();
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        setup();
        vaos.emplace(windowId, vao);
        return vao;
    }

    /// Releases every object (each in its own window's context).
    void clear();

    size_t size() const { return vaos.size(); }
    bool contains(int windowId) const { return vaos.count(windowId) != 0; }

  private:
    /// Forgets the objects of windows destroyed since: they went with their
    /// contexts. Done whenever an object is made for a new window, so that
    /// a renderable drawn in many windows over its life keeps entries only
    /// for those that live.
    void dropGoneWindows();

    std::map<int, GLuint> vaos;
};

}  // namespace opengl
}  // namespace plenx
